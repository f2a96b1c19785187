// Waiting for what a test needs instead of for a fixed time, so that a slow,
// loaded machine only makes a test slower, never makes it fail.
import assert from 'node:assert/strict';
import { isDeepStrictEqual } from 'node:util';

/** Upper bound of every wait here: generous, a passing test never reaches it. */
export const WAIT_MS = 30000;

/**
 * Reads `read()` again and again until it deep-equals `expected`; then returns it.
 * Past the bound the test fails on the last value read, as assert.deepEqual would.
 */
export async function until(read, expected, message, timeout = WAIT_MS) {
  const end = Date.now() + timeout;
  for (;;) {
    const got = await read();
    if (isDeepStrictEqual(got, expected)) return got;
    if (Date.now() > end) assert.deepEqual(got, expected, message);
    await new Promise((ok) => setTimeout(ok, 25));
  }
}

/**
 * Resolves once the page's own timers, set before this call and due within `ms`,
 * have run: a timer of the page's that fires after them. It follows the page's
 * clock, so it holds however late the timers run on a busy machine.
 */
export function pageTimersDone(page, ms) {
  return page.evaluate((t) => new Promise((ok) => { setTimeout(ok, t); }), ms);
}
