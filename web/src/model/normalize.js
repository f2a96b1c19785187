// Deadlines that come from outside the running page (the stored text at start,
// a loaded backup) are brought into a shape that every page can show and change:
// entries that are no records are dropped, text fields that hold no text become
// text, an entry without an id gets a new one. Unknown fields and the order of
// the fields stay as they were.
import { uid } from './text.js';

export const isRec = (x) => x !== null && typeof x === 'object' && !Array.isArray(x);

/** The fields of a deadline that hold text. */
const TEXT_FIELDS = ['id', 'title', 'kunde', 'art', 'due', 'time', 'note', 'repeat'];

/** Text for any value: null and undefined give "", a record or list its JSON text. */
export function toText(v) {
  if (v == null) return '';
  if (typeof v === 'string') return v;
  if (typeof v === 'object') {
    try {
      return JSON.stringify(v) ?? '';
    } catch {
      return '';
    }
  }
  return String(v);
}

/** Lays every own field of src over base: same names replace, others follow in src's order. */
export function layOver(base, src) {
  for (const k of Object.keys(src)) {
    // defineProperty keeps a "__proto__" field a plain field
    Object.defineProperty(base, k, { value: src[k], writable: true, enumerable: true, configurable: true });
  }
  return base;
}

/** One entry as a deadline record, or null when it is no record. Changes the record in place. */
export function normItem(it) {
  if (!isRec(it)) return null;
  for (const k of TEXT_FIELDS) {
    if (Object.hasOwn(it, k) && typeof it[k] !== 'string') it[k] = toText(it[k]);
  }
  if (!Object.hasOwn(it, 'id')) return layOver({ id: uid() }, it);
  if (it.id === '') it.id = uid();
  return it;
}

/** The deadline records of a list, in its order; entries that are no records are left out. */
export function normItems(list) {
  const out = [];
  for (const x of list) {
    const it = normItem(x);
    if (it) out.push(it);
  }
  return out;
}
