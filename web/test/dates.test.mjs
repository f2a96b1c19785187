import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { pad, dOf, addDays, addMonths, diff, short, long, isKey, dateOf } from '../src/model/dates.js';

after(resetClock);

test('time zone of the test run has daylight-saving changes', () => {
  assert.equal(Intl.DateTimeFormat().resolvedOptions().timeZone, 'Europe/Berlin');
});

test('pad and dOf', () => {
  assert.deepEqual([pad(5), pad(12), pad(123)], ['05', '12', '123']);
  assert.equal(dOf(new Date(2026, 2, 5, 23, 59)), '2026-03-05');
  assert.equal(dOf(new Date(2026, 2, 5, 0, 0).getTime()), '2026-03-05');
});

test('addDays and addMonths across month ends, year ends and daylight-saving changes', () => {
  const cases = [
    [addDays, '2026-12-31', 1, '2027-01-01'],
    [addDays, '2026-03-01', -1, '2026-02-28'],
    [addDays, '2026-03-28', 1, '2026-03-29'],
    [addDays, '2026-03-28', 2, '2026-03-30'],
    [addDays, '2026-10-24', 2, '2026-10-26'],
    [addDays, '2026-12-28', 7, '2027-01-04'],
    [addDays, '2028-02-28', 1, '2028-02-29'],
    [addMonths, '2026-01-31', 1, '2026-02-28'],
    [addMonths, '2028-01-31', 1, '2028-02-29'],
    [addMonths, '2026-12-15', 1, '2027-01-15'],
    [addMonths, '2026-03-31', -1, '2026-02-28'],
    [addMonths, '2026-01-15', -1, '2025-12-15'],
    [addMonths, '2026-02-28', 1, '2026-03-28'], // the clamp is not remembered
    [addMonths, '2026-10-31', 1, '2026-11-30'],
  ];
  for (const [fn, k, n, want] of cases) assert.equal(fn(k, n), want, `${fn.name}(${k}, ${n})`);
});

test('diff counts whole days, also across daylight-saving changes', () => {
  const cases = [
    ['2026-03-28T09:00:00', '2026-03-30', 2], // summer time starts on the 29th: 47 hours
    ['2026-10-24T23:30:00', '2026-10-26', 2], // summer time ends on the 25th: 49 hours
    ['2026-03-29T01:00:00', '2026-03-28', -1],
    ['2026-12-31T23:59:00', '2027-01-01', 1],
    ['2026-12-11T00:00:00', '2026-12-11', 0],
  ];
  for (const [now, k, want] of cases) {
    setClock(now);
    assert.equal(diff(k), want, `${k} seen on ${now}`);
  }
});

test('keys that are no real date are invalid and stay put', () => {
  setClock('2026-12-11T10:00:00');
  for (const k of ['2026-02-30', '2026-13-01', '26-01-01', '2026-1-5', '', undefined, 20261211]) {
    assert.equal(isKey(k), false, String(k));
    assert.ok(Number.isNaN(diff(k)));
  }
  assert.equal(addDays('2026-02-30', 1), '2026-02-30');
  assert.equal(isKey('2028-02-29'), true);
  assert.equal(dateOf('2026-03-29').getHours(), 12);
});

test('short and long German date texts', () => {
  setClock('2026-06-01T10:00:00');
  const cases = [
    ['2026-12-15', 'Di, 15.12.', 'Dienstag, 15. Dezember 2026'],
    ['2026-03-05', 'Do, 05.03.', 'Donnerstag, 5. März 2026'],
    ['2027-01-08', 'Fr, 08.01.2027', 'Freitag, 8. Januar 2027'],
    ['2025-12-31', 'Mi, 31.12.2025', 'Mittwoch, 31. Dezember 2025'],
  ];
  for (const [k, s, l] of cases) {
    assert.equal(short(k), s);
    assert.equal(long(k), l);
  }
});
