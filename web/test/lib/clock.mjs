// A fixed clock (and controllable timers) for tests of the page's logic.
import { mock } from 'node:test';

/** Sets the clock to a local time such as "2026-12-11T10:00:00"; timers run only on tick. */
export function setClock(local) {
  mock.timers.reset();
  mock.timers.enable({ apis: ['Date', 'setTimeout', 'setInterval'], now: new Date(local).getTime() });
}

export const tick = (ms) => mock.timers.tick(ms);
export const resetClock = () => mock.timers.reset();

/** A Storage-like object in memory; fail(true) makes every write throw, as a full storage does. */
export function memoryStorage(init = {}) {
  const m = new Map(Object.entries(init));
  let failing = false;
  return {
    writes: [],
    getItem: (k) => (m.has(k) ? m.get(k) : null),
    setItem(k, v) {
      if (failing) throw new Error('QuotaExceededError');
      m.set(k, String(v));
      this.writes.push(k);
    },
    removeItem: (k) => m.delete(k),
    fail(on) {
      failing = on;
    },
  };
}
