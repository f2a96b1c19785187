import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { S, resetStore } from '../src/model/store.js';
import { lvl, when, open, counts, sortKey, isDone } from '../src/model/levels.js';

after(resetClock);
beforeEach(() => {
  resetStore();
  setClock('2026-12-11T10:00:00');
});

test('levels around the warning window', () => {
  const cases = [
    // [warn, due, level]
    [3, '2026-12-10', 'r'],
    [3, '2026-12-11', 'r'],
    [3, '2026-12-12', 'y'],
    [3, '2026-12-14', 'y'],
    [3, '2026-12-15', 'g'],
    [0, '2026-12-14', 'y'], // 0 acts as 3
    [0, '2026-12-15', 'g'],
    ['abc', '2026-12-14', 'y'],
    ['7', '2026-12-18', 'y'], // a number stored as text counts
    ['7', '2026-12-19', 'g'],
    [1, '2026-12-12', 'y'],
    [1, '2026-12-13', 'g'],
    [3, 'kein Datum', 'g'],
  ];
  for (const [warn, due, want] of cases) {
    S.settings.warn = warn;
    assert.equal(lvl({ due }), want, `warn ${warn}, due ${due}`);
  }
  assert.equal(lvl({ due: '2026-12-01', done: true }), 'd');
});

test('due texts from two days overdue to weeks ahead, with and without time', () => {
  const cases = [
    ['2026-12-09', '', 'seit 2 Tagen', 'überfällig · Mi, 09.12.'],
    ['2026-12-09', '08:00', 'seit 2 Tagen', 'überfällig · Mi, 09.12.'],
    ['2026-12-10', '', 'seit gestern', 'überfällig · Do, 10.12.'],
    ['2026-12-11', '14:30', 'Heute 14:30', 'Uhr'],
    ['2026-12-11', '', 'Heute', 'fällig'],
    ['2026-12-12', '09:00', 'Morgen 09:00', 'Sa, 12.12.'],
    ['2026-12-12', '', 'Morgen', 'Sa, 12.12.'],
    ['2026-12-15', '10:00', 'in 4 Tagen', 'Di, 15.12. · 10:00 Uhr'],
    ['2026-12-17', '', 'in 6 Tagen', 'Do, 17.12.'],
    ['2026-12-18', '10:00', 'in 7 Tagen', 'Fr, 18.12.'],
    ['2026-12-20', '10:00', 'in 9 Tagen', 'So, 20.12.'],
    ['2026-12-24', '10:00', 'in 13 Tagen', 'Do, 24.12.'],
    ['2026-12-25', '', 'Fr, 25.12.', 'in 14 Tagen'],
    ['2026-12-25', '07:05', 'Fr, 25.12.', 'in 14 Tagen · 07:05 Uhr'],
    ['2027-01-08', '08:15', 'Fr, 08.01.2027', 'in 28 Tagen · 08:15 Uhr'],
  ];
  for (const [due, time, b, s] of cases) assert.deepEqual(when({ due, time }), { b, s }, `${due} ${time}`);
  assert.deepEqual(when({ due: '2026-12-09', time: '10:00', done: true }), { b: 'Erledigt', s: 'Mi, 09.12.' });
});

test('order: by day, timed before untimed, equal keys keep their stored order', () => {
  S.items = [
    { id: 'a', due: '2026-12-12' },
    { id: 'b', due: '2026-12-12', time: '14:30' },
    { id: 'c', due: '2026-12-12', time: '08:00' },
    { id: 'd', due: '2026-12-11', done: true },
    { id: 'e', due: '2026-12-12' },
    { id: 'f', due: '2026-12-12', time: '08:00' },
  ];
  assert.equal(sortKey(S.items[0]), '2026-12-12 99:99');
  assert.deepEqual(open().map((it) => it.id), ['c', 'f', 'b', 'a', 'e']);
  assert.equal(open()[0], S.items[2], 'the records themselves');
});

test('one done test: open list, levels and counts agree on imported values', () => {
  S.items = [
    { due: '2026-12-01' }, // overdue
    { due: '2026-12-11' }, // today
    { due: '2026-12-13' },
    { due: '2027-02-01' },
    { due: '2026-12-01', done: true },
    { due: '2026-12-01', done: 1 },
    { due: '2026-12-01', done: 'ja' },
    { due: '2026-12-12', done: 0 },
    { due: '2026-12-12', done: '' },
  ];
  assert.deepEqual(counts(), { r: 2, y: 3, g: 1, over: 1 });
  const c = counts();
  assert.equal(c.r + c.y + c.g, open().length);
  for (const it of S.items) assert.equal(lvl(it) === 'd', isDone(it));
});
