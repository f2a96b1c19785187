// Date keys (YYYY-MM-DD in local time), their arithmetic and German date texts.
// Every step works at local noon, so a daylight-saving change never shifts a day.
import { MON, WD, WDS } from './constants.js';

const DAY = 86400000;
const KEY_RE = /^(\d{4})-(\d{2})-(\d{2})$/;

export const pad = (n) => {
  const s = String(n);
  return s.length < 2 ? '0' + s : s;
};

export function dOf(t) {
  const d = t instanceof Date ? t : new Date(t);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

export const today = () => dOf(Date.now());

/** True for a well-formed key of a date that exists (no 30 February). */
export const isKey = (k) => !Number.isNaN(dateOf(k).getTime());

/** Local noon of day k; an invalid date for anything that is no real date key. */
export function dateOf(k) {
  const m = KEY_RE.exec(typeof k === 'string' ? k : '');
  if (!m) return new Date(NaN);
  const y = +m[1], mo = +m[2] - 1, d = +m[3];
  const t = new Date(y, mo, d, 12);
  if (y < 100) t.setFullYear(y, mo, d); // the constructor reads 0 to 99 as 1900 to 1999
  if (t.getFullYear() !== y || t.getMonth() !== mo || t.getDate() !== d) return new Date(NaN);
  return t;
}

/** Local noon of today, in ms. */
function todayNoon() {
  const t = new Date();
  t.setHours(12, 0, 0, 0);
  return t.getTime();
}

export function addDays(k, n) {
  const t = dateOf(k);
  if (Number.isNaN(t.getTime())) return k;
  t.setDate(t.getDate() + n);
  return dOf(t);
}

export function addMonths(k, n) {
  const t = dateOf(k);
  if (Number.isNaN(t.getTime())) return k;
  const d = t.getDate();
  t.setDate(1);
  t.setMonth(t.getMonth() + n);
  const last = new Date(t.getFullYear(), t.getMonth() + 1, 0).getDate();
  t.setDate(Math.min(d, last));
  return dOf(t);
}

/** Whole days from today to k (NaN for no valid key). */
export const diff = (k) => Math.round((dateOf(k).getTime() - todayNoon()) / DAY);

export function short(k) {
  const t = dateOf(k);
  if (Number.isNaN(t.getTime())) return String(k ?? '');
  const s = `${WDS[t.getDay()]}, ${pad(t.getDate())}.${pad(t.getMonth() + 1)}.`;
  return t.getFullYear() === new Date().getFullYear() ? s : s + t.getFullYear();
}

export function long(k) {
  const t = dateOf(k);
  if (Number.isNaN(t.getTime())) return String(k ?? '');
  return `${WD[t.getDay()]}, ${t.getDate()}. ${MON[t.getMonth()]} ${t.getFullYear()}`;
}
