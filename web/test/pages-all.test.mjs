import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { NOW, item, useDoc } from './lib/pages-fixture.mjs';
import { addDays } from '../src/model/dates.js';
import { ui } from '../src/pages/ui.js';
import { filtered, monthLabel, pAll } from '../src/pages/all.js';
import { calCells, stepMonth, pCal } from '../src/pages/calendar.js';

after(resetClock);
beforeEach(() => {
  setClock(NOW);
  Object.assign(ui, { st: 'offen', q: '', kunde: '', ym: null });
});

const A = item('2026-12-20', { id: 'A', title: 'Rohschnitt Imagefilm', kunde: 'Studio Nord', art: 'Abgabe' });
const B = item('2026-12-14', { id: 'B', title: 'Tonmischung', kunde: 'Bäckerei Ölmann', art: 'Feedback', time: '14:30' });
const C = item('2026-12-14', { id: 'C', title: 'Drehtag', kunde: '', art: 'Dreh', time: '08:00', done: true });
const D = item('2026-12-14', { id: 'D', title: 'Lieferung', kunde: 'Studio Nord', art: 'Lieferung', note: 'Feedback einholen' });
const E = item('2027-01-05', { id: 'E', title: 'Archiv', kunde: 'studio nord', art: 'Sonstiges', done: true });
const F = item('2026-12-14', { id: 'F', title: 'Zweite ohne Zeit', kunde: 'Studio Nord', art: 'Abgabe', done: true });
const ITEMS = [A, B, C, D, E, F];

test('status, client and search filters, sorted by due day and time', () => {
  const cases = [
    [{ st: 'offen' }, 'BDA'],
    [{ st: 'alle' }, 'CBDFAE'],
    [{ st: 'erledigt' }, 'EFC'], // latest day first; within a day untimed first, then timed from the latest
    [{ st: 'alle', kunde: 'Studio Nord' }, 'DFA'], // exact client, case counts
    [{ st: 'alle', q: '  FEEDBACK ' }, 'BD'], // kind and note, any case
    [{ st: 'alle', q: 'imagefilm studio' }, 'A'], // across the blank between title and client
    [{ st: 'alle', q: 'ohne zeit' }, 'F'],
    [{ st: 'alle', q: 'nord  abgabe' }, 'FA'], // an empty note leaves two blanks
    [{ st: 'alle', q: '   ' }, 'CBDFAE'],
    [{ st: 'offen', q: 'archiv' }, ''],
  ];
  for (const [f, want] of cases) {
    const got = filtered(ITEMS, { st: 'offen', q: '', kunde: '', ...f }).map((it) => it.id).join('');
    assert.equal(got, want, JSON.stringify(f));
  }
  // equal keys keep their stored order, reversed under "erledigt"
  const x = item('2026-12-01', { id: 'x', done: true }), y = item('2026-12-01', { id: 'y', done: true });
  assert.deepEqual(filtered([x, y], { st: 'alle', q: '', kunde: '' }), [x, y]);
  assert.deepEqual(filtered([x, y], { st: 'erledigt', q: '', kunde: '' }), [y, x]);
});

test('month headings, header counts and empty texts', () => {
  assert.equal(monthLabel('2026-03-05'), 'März 2026');
  assert.equal(monthLabel('2026-02-30'), 'Ohne Datum');
  useDoc(ITEMS);
  ui.st = 'erledigt';
  let html = pAll();
  assert.deepEqual(html.match(/<div class="mh">[^<]*<\/div>/g), ['<div class="mh">Januar 2027</div>', '<div class="mh">Dezember 2026</div>']);
  assert.match(html, /<small>3 offen · 3 erledigt<\/small>/);
  assert.match(html, /<button data-v="erledigt" class="on">Erledigt<\/button>/);
  assert.match(html, /<option value="">Alle Kunden<\/option><option value="Bäckerei Ölmann">Bäckerei Ölmann<\/option><option value="studio nord">studio nord<\/option><option value="Studio Nord">Studio Nord<\/option>/);

  const empty = (items, f) => {
    useDoc(items);
    Object.assign(ui, f);
    return pAll().match(/<div class="empty">([^<]*)<\/div>/)?.[1];
  };
  assert.equal(empty([], { st: 'alle', q: '', kunde: '' }), 'Keine offenen Fristen.');
  assert.equal(empty([A], { st: 'erledigt', q: '', kunde: '' }), 'Noch nichts erledigt.');
  assert.equal(empty([A], { st: 'erledigt', q: '', kunde: 'Studio Nord' }), 'Nichts gefunden.');
  assert.equal(empty([A], { st: 'offen', q: 'zzz', kunde: '' }), 'Nichts gefunden.');
  assert.equal(empty([], { st: 'offen', q: '  ', kunde: '' }), 'Keine offenen Fristen.');
});

test('a client filter for a client that is gone is dropped', () => {
  useDoc([B]);
  Object.assign(ui, { st: 'alle', kunde: 'Studio Nord' });
  const html = pAll();
  assert.equal(ui.kunde, '');
  assert.equal((html.match(/class="it /g) || []).length, 1);
  assert.doesNotMatch(html, /selected/);
});

test('search text and client names are escaped in the markup', () => {
  const evil = item(3, { kunde: '"><img src=x>' });
  useDoc([evil]);
  Object.assign(ui, { q: '"><b>', kunde: evil.kunde });
  const html = pAll();
  assert.doesNotMatch(html, /<img|<b>/);
  assert.match(html, /value="&quot;&gt;&lt;b&gt;"/);
});

test('calendar grid: Monday first, 35 to 37 cells of consecutive days, across daylight-saving changes', () => {
  const cases = [
    // year, month, cells, first and last key
    [2026, 2, 37, '2026-02-23', '2026-03-31'], // 31 days from a Sunday; summer time begins on the 29th
    [2026, 7, 36, '2026-07-27', '2026-08-31'], // 31 days from a Saturday
    [2026, 10, 36, '2026-10-26', '2026-11-30'], // 30 days from a Sunday
    [2027, 1, 35, '2027-02-01', '2027-03-07'], // 28 days from a Monday: the fifth row all out of month
    [2026, 1, 35, '2026-01-26', '2026-03-01'], // from a Sunday
    [2026, 9, 35, '2026-09-28', '2026-11-01'], // summer time ends on the 25th
  ];
  for (const [y, m, n, first, last] of cases) {
    const cells = calCells(y, m);
    const name = `${y}-${m + 1}`;
    assert.equal(cells.length, n, name);
    assert.equal(cells[0].key, first, name);
    assert.equal(cells.at(-1).key, last, name);
    for (let k = 1; k < n; k++) assert.equal(cells[k].key, addDays(cells[k - 1].key, 1), `${name} cell ${k}`);
    for (const c of cells) {
      assert.equal(c.out, +c.key.slice(5, 7) !== m + 1, c.key);
      assert.equal(c.day, +c.key.slice(8));
    }
    if (n > 35) assert.equal(cells.slice(35).some((c) => c.out), false, `${name}: no out-of-month cell in the sixth row`);
  }
});

test('month steps across year ends', () => {
  assert.deepEqual(stepMonth({ y: 2027, m: 0 }, -1), { y: 2026, m: 11 });
  assert.deepEqual(stepMonth({ y: 2026, m: 11 }, 1), { y: 2027, m: 0 });
  assert.deepEqual(stepMonth({ y: 2026, m: 5 }, 1), { y: 2026, m: 6 });
});

test('calendar cells: three events open first, "+N weitere", today and out-of-month marks', () => {
  const day = '2026-12-16';
  const evs = [
    item(day, { id: 'd1', done: true, time: '07:00' }),
    item(day, { id: 'o1', title: 'Späte <Frist>', kunde: 'K & Co' }),
    item(day, { id: 'o2', time: '09:00', title: 'Früh' }),
    item(day, { id: 'd2', done: true }),
    item(day, { id: 'o3', time: '10:00' }),
    item('2027-01-01', { id: 'nj' }),
  ];
  useDoc(evs);
  const html = pCal();
  assert.deepEqual(ui.ym, { y: 2026, m: 11 });
  assert.match(html, /<b>Dezember 2026<\/b>/);
  const cell = html.match(new RegExp(`<div class="dc" data-day="${day}">.*?<span class="more">[^<]*</span></div>`))[0];
  assert.deepEqual([...cell.matchAll(/data-edit="([^"]+)"/g)].map((m) => m[1]), ['o2', 'o3', 'o1']);
  assert.match(cell, /<div class="ev g" data-edit="o2" title="Früh">09:00 Früh<\/div>/);
  assert.match(cell, /title="Späte &lt;Frist&gt; · K &amp; Co">Späte &lt;Frist&gt;<\/div>/);
  assert.match(cell, /<span class="more">\+2 weitere<\/span>/);
  assert.match(html, /<div class="dc today" data-day="2026-12-11"><span class="dn">11<\/span><\/div>/);
  assert.match(html, /<div class="dc out" data-day="2027-01-01"><span class="dn">1<\/span><div class="ev g" data-edit="nj"/);
  assert.equal((html.match(/class="wd"/g) || []).length, 7);

  // January 2027 shown on 28 December 2026: that cell is out of month and today
  setClock('2026-12-28T10:00:00');
  ui.ym = { y: 2027, m: 0 };
  assert.match(pCal(), /<div class="dc out today" data-day="2026-12-28">/);
});
