// Helpers of the deadline page's end-to-end tests.
export const KEY = 'ombrel-deadlines';
export const NOW = '2026-12-11T10:00:00'; // a Friday, local time of the test run

let n = 0;
/** A stored deadline with the fields of a new one; o overrides. */
export const item = (o = {}) => ({
  id: `e2e${++n}`, title: 'Frist', kunde: '', art: 'Abgabe', due: '2026-12-14', time: '', note: '',
  repeat: 'none', done: false, doneAt: 0, created: 1, ...o,
});

/** Local storage holding a document of a returning user (no splash) with these deadlines. */
export const seeded = (items, settings = {}) => ({
  [KEY]: JSON.stringify({ v: 1, items, settings: { welcomed: true, brief: false, ...settings } }),
});

export const stored = (page) => page.evaluate((k) => JSON.parse(localStorage.getItem(k)), KEY);

export const toastText = (page) => page.locator('#toast span').textContent();

/** Waits until the stored document satisfies pred (delayed saves land after 200 ms). */
export async function waitStored(page, pred) {
  await page.waitForFunction(
    ([k, src]) => {
      try {
        // eslint-disable-next-line no-new-func
        return new Function('d', `return (${src})(d)`)(JSON.parse(localStorage.getItem(k)));
      } catch {
        return false;
      }
    },
    [KEY, pred.toString()],
  );
  return stored(page);
}
