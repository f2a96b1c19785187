import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { DEF } from '../src/model/store.js';
import { addItem, editItem, toggle, undoToggle, removeItem, restoreItem, nextDue } from '../src/model/ops.js';
import { esc, uid } from '../src/model/text.js';

let doc;
after(resetClock);
beforeEach(() => {
  setClock('2026-12-11T10:00:00');
  doc = DEF();
});

const fields = (o = {}) => ({ title: 'T', kunde: '', art: 'Abgabe', due: '2026-12-14', time: '', note: '', repeat: 'none', ...o });
const NOW = new Date('2026-12-11T10:00:00').getTime();

test('a new deadline holds its fields in order and goes to the end', () => {
  doc.items.push({ id: 'old' });
  const it = addItem(doc, fields({ title: 'Schnitt' }));
  assert.deepEqual(Object.keys(it), ['id', 'title', 'kunde', 'art', 'due', 'time', 'note', 'repeat', 'done', 'doneAt', 'created']);
  assert.equal(doc.items[1], it);
  assert.equal(it.created, NOW);
  assert.match(it.id, /^[0-9a-z]{9,14}$/);
});

test('an edit writes the seven fields and keeps the rest; a deadline gone meanwhile is not found', () => {
  const it = { id: 'a', title: 'x', kunde: 'K', art: 'Dreh', due: '2026-12-01', time: '', note: '', repeat: 'week', done: true, doneAt: 5, created: 1, spawned: 'b', extra: 1 };
  doc.items.push(it);
  assert.equal(editItem(doc, 'a', fields({ title: 'neu' })), it);
  assert.equal(it.title, 'neu');
  assert.deepEqual([it.done, it.doneAt, it.created, it.spawned, it.extra], [true, 5, 1, 'b', 1]);
  assert.equal(editItem(doc, 'gone', fields()), null);
});

test('successor dates: weekly across the year end, monthly clamped at short months', () => {
  const cases = [
    ['week', '2026-12-28', '2027-01-04'],
    ['week', '2026-03-26', '2026-04-02'],
    ['month', '2027-01-31', '2027-02-28'],
    ['month', '2027-02-28', '2027-03-28'], // stays clamped: kept on purpose
    ['month', '2028-01-31', '2028-02-29'],
    ['month', '2026-12-15', '2027-01-15'],
    ['yearly?', '2026-12-15', '2027-01-15'], // any other text repeats monthly
  ];
  for (const [repeat, due, want] of cases) assert.equal(nextDue({ repeat, due }), want, `${repeat} ${due}`);
});

test('completing a repeating deadline makes one successor that copies every field in order', () => {
  const it = { id: 'a', title: 'Rohschnitt', kunde: 'K', art: 'Feedback', due: '2026-12-28', time: '09:00', note: 'n', repeat: 'week', done: false, doneAt: 0, created: 1, custom: { x: 1 } };
  doc.items.push(it, { id: 'z' });
  const r = toggle(doc, 'a', NOW);
  assert.equal(r.it, it);
  assert.equal(r.done, true);
  assert.deepEqual([it.done, it.doneAt, it.spawned], [true, NOW, r.succ.id]);
  assert.equal(doc.items.at(-1), r.succ);
  assert.deepEqual(Object.keys(r.succ), ['id', 'title', 'kunde', 'art', 'due', 'time', 'note', 'repeat', 'done', 'doneAt', 'created', 'custom', 'spawned']);
  assert.deepEqual(r.succ, { ...it, id: r.succ.id, due: '2027-01-04', done: false, doneAt: 0, created: NOW, spawned: false });
  assert.notEqual(r.succ.id, 'a');

  // a successor with spawned already present keeps it in its place
  const r2 = toggle(doc, r.succ.id, NOW);
  assert.equal(r2.succ.due, '2027-01-11');
  assert.deepEqual(Object.keys(r2.succ).slice(-2), ['custom', 'spawned']);
});

test('undo of a completion removes its successor; complete, reopen, complete makes only one', () => {
  doc.items.push({ id: 'a', due: '2026-12-11', repeat: 'month', done: false, doneAt: 0 }, { id: 'b', due: '2026-12-12' });
  const r = toggle(doc, 'a', NOW);
  assert.equal(doc.items.length, 3);
  undoToggle(doc, r);
  assert.deepEqual(doc.items.map((x) => x.id), ['a', 'b']);
  assert.deepEqual([doc.items[0].done, doc.items[0].doneAt, doc.items[0].spawned], [false, 0, false]);

  const again = toggle(doc, 'a', NOW);
  assert.notEqual(again.succ.id, r.succ.id, 'a new successor with a new id');
  const reopened = toggle(doc, 'a', NOW);
  assert.deepEqual([reopened.done, reopened.succ, doc.items[0].doneAt], [false, null, 0]);
  const third = toggle(doc, 'a', NOW);
  assert.equal(third.succ, null);
  assert.equal(doc.items.length, 3);
  undoToggle(doc, third); // keeps the successor made earlier
  assert.equal(doc.items.length, 3);
  assert.equal(doc.items[0].spawned, again.succ.id);
});

test('a done value of 1 counts as done: toggling reopens it', () => {
  doc.items.push({ id: 'a', due: '2026-12-11', done: 1, doneAt: 5, repeat: 'week' });
  const r = toggle(doc, 'a', NOW);
  assert.deepEqual([r.done, doc.items[0].done, doc.items[0].doneAt, doc.items.length], [false, false, 0, 1]);
  assert.equal(toggle(doc, 'missing'), null);
});

test('delete and restore at the old place, or at the end when the list became shorter', () => {
  doc.items = ['a', 'b', 'c', 'd', 'e'].map((id) => ({ id }));
  const r = removeItem(doc, 'c');
  assert.equal(r.pos, 2);
  restoreItem(doc, r);
  assert.deepEqual(doc.items.map((x) => x.id), ['a', 'b', 'c', 'd', 'e']);
  const r2 = removeItem(doc, 'e');
  removeItem(doc, 'a');
  removeItem(doc, 'b');
  restoreItem(doc, r2);
  assert.deepEqual(doc.items.map((x) => x.id), ['c', 'd', 'e']);
  assert.equal(removeItem(doc, 'nope'), null);
});

test('esc and uid', () => {
  assert.equal(esc(null), '');
  assert.equal(esc(undefined), '');
  assert.equal(esc(0), '0');
  assert.equal(esc(`<a href="x" title='y'>&</a>`), '&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;');
  assert.match(uid(), /^mxi[0-9a-z]{5}[0-9a-z]{1,6}$/);
});
