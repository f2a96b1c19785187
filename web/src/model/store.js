// The stored document: the one live document `S`, its load from local storage
// (stored text that cannot be read whole is kept under a key of its own) and
// its save (at once, or 200 ms delayed so bursts end in one write).
import { KEY, KEY_UNREADABLE, SAVE_DELAY } from './constants.js';
import { isRec, layOver, normItems } from './normalize.js';

export const DEF_SETTINGS = () => ({ warn: 3, brief: true, briefDay: '', view: 'heute', welcomed: false });

/** A new default document; no two calls share a record. */
export const DEF = () => ({ v: 1, items: [], settings: DEF_SETTINGS() });

/** The live document. Replaced only by load (and resetStore); changed in place by everything else. */
export let S = DEF();

/**
 * Reads stored text as a document laid over the defaults.
 * Returns { doc, damage }: damage is null when the text was read whole, otherwise
 * a short reason ("json", "record", "items", "entries") telling what could not be read;
 * the document then holds what could be kept.
 */
export function parseStored(text) {
  if (text == null || text === '') return { doc: DEF(), damage: null };
  let val;
  try {
    val = JSON.parse(text);
  } catch {
    return { doc: DEF(), damage: 'json' };
  }
  if (!isRec(val)) return { doc: DEF(), damage: 'record' };
  const doc = layOver(DEF(), val);
  let damage = null;
  if (!Array.isArray(val.items)) {
    doc.items = [];
    if ('items' in val) damage = 'items';
  } else {
    // an entry that is not a record cannot be shown or changed: it is set aside
    doc.items = normItems(val.items);
    if (doc.items.length !== val.items.length) damage = 'entries';
  }
  doc.settings = layOver(DEF_SETTINGS(), isRec(val.settings) ? val.settings : {});
  return { doc, damage };
}

// ---- storage access -------------------------------------------------------

let storage = () => globalThis.localStorage;
/** Lets tests put another Storage-like object in place of local storage. */
export function useStorage(get) {
  storage = get;
}

const hooks = { status() {}, writeFailed() {}, damaged() {} };
/**
 * status: after every save; writeFailed: first failed write after a good one;
 * damaged(reason, kept): the stored text could not be read ("read") or not be read whole,
 * and a copy of it was kept or not.
 */
export function setHooks(h) {
  Object.assign(hooks, h);
}

// What read gives when the storage refuses to be read (null means nothing stored).
const UNREADABLE = Symbol('unreadable');

function read(key) {
  try {
    return storage().getItem(key);
  } catch {
    return UNREADABLE;
  }
}

function write(key, text) {
  try {
    storage().setItem(key, text);
    return true;
  } catch {
    return false;
  }
}

let saveT = null;
let writeOk = true;
// While set, stored text that could not be read has no safe copy: nothing
// overwrites it until the user changes a deadline (an immediate save).
let guard = false;

// Copies of earlier incidents stay: each new one goes to the first free key of
// "ombrel-deadlines-unlesbar", "ombrel-deadlines-unlesbar-2", "-3", …
// A key that cannot be read counts as taken.
const MAX_COPIES = 1000;
function keepCopy(text) {
  for (let n = 1; n <= MAX_COPIES; n++) {
    const key = n === 1 ? KEY_UNREADABLE : `${KEY_UNREADABLE}-${n}`;
    if (read(key) === null) return write(key, text);
  }
  return false;
}

/** Reads the document once at start and makes it the live one. */
export async function load() {
  const text = read(KEY);
  if (text === UNREADABLE) {
    // whatever is stored may be whole: it stays until the user changes a deadline
    S = DEF();
    guard = true;
    hooks.damaged('read', false);
    return;
  }
  const { doc, damage } = parseStored(text);
  S = doc;
  if (damage) {
    const kept = keepCopy(text);
    guard = !kept;
    hooks.damaged(damage, kept);
  }
}

function flushWrite() {
  saveT = null;
  if (guard) return;
  const ok = write(KEY, JSON.stringify(S));
  if (!ok && writeOk) hooks.writeFailed();
  writeOk = ok;
}

/**
 * Stores the live document at once (now) or 200 ms later; refreshes the read-outs at once.
 * After a write at once, tells whether it held.
 */
export function save(now) {
  if (saveT !== null) clearTimeout(saveT);
  saveT = null;
  if (now) {
    guard = false;
    flushWrite();
  } else {
    saveT = setTimeout(flushWrite, SAVE_DELAY);
  }
  hooks.status();
  return writeOk;
}

/** Writes a pending delayed save at once (the page is being hidden for unloading). */
export function flush() {
  if (saveT !== null) clearTimeout(saveT);
  flushWrite();
}

/** Back to the state of a fresh start (tests). */
export function resetStore() {
  if (saveT !== null) clearTimeout(saveT);
  saveT = null;
  writeOk = true;
  guard = false;
  S = DEF();
}
