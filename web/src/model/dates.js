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

// Today as the clock last showed it: its local noon and year, valid from its
// local midnight until the next one. A long list asks for today thousands of times.
let day = { from: 0, to: 0, noon: 0, year: 0 };

function todayNow() {
  const now = Date.now();
  if (now < day.from || now >= day.to) {
    const t = new Date(now);
    t.setHours(0, 0, 0, 0);
    const from = t.getTime();
    t.setDate(t.getDate() + 1);
    const to = t.getTime();
    t.setTime(from);
    t.setHours(12);
    day = { from, to, noon: t.getTime(), year: t.getFullYear() };
  }
  return day;
}

/** Local noon of today, in ms. */
const todayNoon = () => todayNow().noon;

// Local noon of the date keys met so far (NaN for no date): a long list asks
// for the same few hundred days again and again.
const noons = new Map();
function noonOf(k) {
  if (typeof k !== 'string') return NaN;
  let t = noons.get(k);
  if (t === undefined) {
    if (noons.size >= 4096) noons.clear();
    t = dateOf(k).getTime();
    noons.set(k, t);
  }
  return t;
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
export const diff = (k) => Math.round((noonOf(k) - todayNoon()) / DAY);

export function short(k) {
  const ms = noonOf(k);
  if (Number.isNaN(ms)) return String(k ?? '');
  const t = new Date(ms);
  const s = `${WDS[t.getDay()]}, ${pad(t.getDate())}.${pad(t.getMonth() + 1)}.`;
  return t.getFullYear() === todayNow().year ? s : s + t.getFullYear();
}

export function long(k) {
  const t = dateOf(k);
  if (Number.isNaN(t.getTime())) return String(k ?? '');
  return `${WD[t.getDay()]}, ${t.getDate()}. ${MON[t.getMonth()]} ${t.getFullYear()}`;
}
