// Deadlines for the tests of the pages and files, relative to a fixed today.
import { addDays } from '../../src/model/dates.js';
import { S, resetStore } from '../../src/model/store.js';

export const TODAY = '2026-12-11'; // a Friday
export const NOW = `${TODAY}T10:00:00`;

let n = 0;
/** A deadline due `due` (a date key, or a number of days from TODAY); o overrides. */
export const item = (due, o = {}) => ({
  id: `t${++n}`, title: `Frist ${n}`, kunde: '', art: 'Abgabe',
  due: typeof due === 'number' ? addDays(TODAY, due) : due,
  time: '', note: '', repeat: 'none', done: false, doneAt: 0, created: 1, ...o,
});

/** Starts the store afresh on a default document with these deadlines and settings. */
export function useDoc(items, settings = {}) {
  resetStore();
  S.items = items;
  Object.assign(S.settings, settings);
}
