// Traffic-light levels, due texts, order and counts of the deadlines of `S`.
import { S } from './store.js';
import { diff, short } from './dates.js';

/** The one test of whether a deadline is done: any true-like `done` counts. */
export const isDone = (it) => !!it.done;

/** The warning window in days: `warn` as a number, 3 when that is 0 or no number. */
export const warnDays = () => Number(S.settings.warn) || 3;

/** The level of a deadline with done state, day difference n and warning window w. */
const level = (done, n, w) => (done ? 'd' : n <= 0 ? 'r' : n <= w ? 'y' : 'g');

/** n: the day difference of its due date, when the caller has it already. */
export const lvl = (it, n = diff(it.due)) => level(isDone(it), n, warnDays());

export function when(it, n = diff(it.due)) {
  const tm = it.time || '';
  const t = tm ? ` · ${tm} Uhr` : '';
  if (isDone(it)) return { b: 'Erledigt', s: short(it.due) };
  if (Number.isNaN(n)) return { b: 'Ohne Datum', s: String(it.due ?? '') };
  if (n < -1) return { b: `seit ${-n} Tagen`, s: 'überfällig · ' + short(it.due) };
  if (n === -1) return { b: 'seit gestern', s: 'überfällig · ' + short(it.due) };
  if (n === 0) return { b: tm ? 'Heute ' + tm : 'Heute', s: tm ? 'Uhr' : 'fällig' };
  if (n === 1) return { b: tm ? 'Morgen ' + tm : 'Morgen', s: short(it.due) };
  if (n <= 6) return { b: `in ${n} Tagen`, s: short(it.due) + t };
  if (n <= 13) return { b: `in ${n} Tagen`, s: short(it.due) };
  return { b: short(it.due), s: `in ${n} Tagen${t}` };
}

export const sortKey = (it) => `${it.due} ${it.time || '99:99'}`;

/** Compares two deadlines by sort key as texts (Array.prototype.sort is stable). */
export const bySortKey = (a, b) => {
  const x = sortKey(a), y = sortKey(b);
  return x < y ? -1 : x > y ? 1 : 0;
};

/** Sorts deadlines by sort key, keeping the order of equal keys; each key is made once. */
export function sortByKey(list) {
  const keyed = list.map((it, i) => ({ k: sortKey(it), i, it }));
  keyed.sort((a, b) => (a.k < b.k ? -1 : a.k > b.k ? 1 : a.i - b.i));
  return keyed.map((x) => x.it);
}

/** The open deadlines of `S` in due order: the records themselves. */
export const open = () => sortByKey(S.items.filter((it) => !isDone(it)));

export function counts() {
  const c = { r: 0, y: 0, g: 0, over: 0 };
  const w = warnDays();
  for (const it of S.items) {
    if (isDone(it)) continue;
    const n = diff(it.due);
    c[level(false, n, w)]++;
    if (n < 0) c.over++;
  }
  return c;
}
