// Traffic-light levels, due texts, order and counts of the deadlines of `S`.
import { S } from './store.js';
import { diff, short } from './dates.js';

/** The one test of whether a deadline is done: any true-like `done` counts. */
export const isDone = (it) => !!it.done;

/** The warning window in days: `warn` as a number, 3 when that is 0 or no number. */
export const warnDays = () => Number(S.settings.warn) || 3;

export function lvl(it) {
  if (isDone(it)) return 'd';
  const n = diff(it.due);
  if (n <= 0) return 'r';
  if (n <= warnDays()) return 'y';
  return 'g';
}

export function when(it) {
  const n = diff(it.due);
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

/** The open deadlines of `S` in due order: the records themselves. */
export const open = () => S.items.filter((it) => !isDone(it)).sort(bySortKey);

export function counts() {
  const c = { r: 0, y: 0, g: 0, over: 0 };
  for (const it of open()) {
    c[lvl(it)]++;
    if (diff(it.due) < 0) c.over++;
  }
  return c;
}
