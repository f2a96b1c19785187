import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { NOW, item } from './lib/pages-fixture.mjs';
import { oldDone } from '../src/pages/settings.js';

after(resetClock);
beforeEach(() => setClock(NOW));

test('clean-up takes done deadlines due 31 or more days ago, whenever they were completed', () => {
  const cases = [
    [item('2026-11-10', { done: true }), true], // 31 days ago
    [item('2026-11-11', { done: true }), false], // 30 days ago
    [item('2026-10-01'), false], // open
    [item('2026-10-01', { done: true, doneAt: Date.now() }), true], // completed today
    [item('2025-01-01', { done: 'ja' }), true],
    [item('2026-02-30', { done: true }), false], // no real due date
    [item('', { done: true }), false],
  ];
  const items = cases.map(([it]) => it);
  assert.deepEqual(oldDone(items), cases.filter(([, want]) => want).map(([it]) => it));
});
