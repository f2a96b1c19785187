// Helpers of the end-to-end tests of the today, list, calendar and settings pages,
// on top of the deadline helpers.
import { item as base } from './deadlines.mjs';

export { KEY, NOW, seeded, stored } from './deadlines.mjs';

/** The date key n days after the test's today, 2026-12-11. */
export function day(n) {
  const d = new Date(2026, 11, 11 + n, 12);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
}

/** A stored deadline due n days from today, or on a date key; o overrides. */
export const item = (n, o = {}) => base({ due: typeof n === 'number' ? day(n) : n, ...o });

/** The text of the toast once it shows. */
export const toastText = (page) => page.locator('#toast.on span').textContent();
