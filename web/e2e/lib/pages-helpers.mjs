// Helpers of the end-to-end tests of the today, list, calendar and settings pages.
export const KEY = 'ombrel-deadlines';
export const NOW = '2026-12-11T10:00:00'; // a Friday, local time

/** The date key n days after NOW's day. */
export function day(n) {
  const d = new Date(2026, 11, 11 + n, 12);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

let seq = 0;
/** A stored deadline due n days from NOW (or on a date key); o overrides. */
export const item = (n, o = {}) => ({
  id: `p${++seq}`, title: `Frist ${seq}`, kunde: '', art: 'Abgabe', due: typeof n === 'number' ? day(n) : n,
  time: '', note: '', repeat: 'none', done: false, doneAt: 0, created: 1, ...o,
});

/** Local storage of a returning user (no splash) with these deadlines and settings. */
export const seeded = (items, settings = {}) => ({
  [KEY]: JSON.stringify({ v: 1, items, settings: { welcomed: true, brief: false, ...settings } }),
});

export const stored = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k)), KEY);
export const toastText = (page) => page.locator('#toast.on span').textContent();
