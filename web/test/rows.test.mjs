import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { resetStore } from '../src/model/store.js';
import { itemHTML, section } from '../src/rows/row.js';

after(resetClock);
beforeEach(() => {
  resetStore();
  setClock('2026-12-11T10:00:00');
});

const base = { id: 'a1', title: 'Schnitt', kunde: 'K', art: 'Dreh', due: '2026-12-15', time: '10:00', note: '', repeat: 'none', done: false };

test('a row carries level, actions and due texts; compact rows leave out edit and delete', () => {
  const full = itemHTML(base);
  assert.match(full, /^<div class="it g">/);
  assert.match(full, /<button class="ck" data-done="a1" title="Erledigt">/);
  assert.match(full, /<div class="mn" data-edit="a1"><b>Schnitt<\/b><small><span class="tag">Dreh<\/span><i>K<\/i><\/small><\/div>/);
  assert.match(full, /<div class="wh"><b>in 4 Tagen<\/b><small>Di, 15.12. · 10:00 Uhr<\/small><\/div>/);
  assert.match(full, /data-edit="a1" title="Bearbeiten"/);
  assert.match(full, /class="ib del" data-del="a1" title="Löschen"/);
  const cp = itemHTML(base, true);
  assert.match(cp, /^<div class="it g cp">/);
  assert.doesNotMatch(cp, /acts|data-del|Bearbeiten/);
  assert.match(itemHTML({ ...base, done: 1 }), /^<div class="it d">.*title="Wieder öffnen"/);
});

test('missing kind and client, repeat marker and note', () => {
  const cases = [
    [{ art: '', kunde: '' }, '<span class="tag">Abgabe</span><i>Ohne Kunde</i></small>'],
    [{ art: undefined, kunde: undefined }, '<span class="tag">Abgabe</span><i>Ohne Kunde</i></small>'],
    [{ repeat: 'week' }, '<span class="rep" title="Wöchentlich">'],
    [{ repeat: 'month' }, '<span class="rep" title="Monatlich">'],
    [{ repeat: 'quartal' }, '<span class="rep" title="Monatlich">'],
    [{ note: 'Musik' }, '<i>K</i> · Musik</small>'],
  ];
  for (const [o, want] of cases) assert.ok(itemHTML({ ...base, ...o }).includes(want), JSON.stringify(o));
  for (const repeat of ['none', '', undefined]) assert.doesNotMatch(itemHTML({ ...base, repeat }), /class="rep"/);
});

test('every stored text of a row is escaped', () => {
  const evil = '<img src=x onerror="alert(1)">&\'';
  const html = itemHTML({ ...base, id: evil, title: evil, kunde: evil, art: evil, note: evil, time: evil, due: '2026-12-11' });
  assert.doesNotMatch(html, /<img/);
  assert.doesNotMatch(html, /"alert/);
  assert.ok(html.includes('data-done="&lt;img src=x onerror=&quot;alert(1)&quot;&gt;&amp;&#39;"'));
});

test('a section shows its head with the number of rows, nothing for an empty list', () => {
  assert.equal(section('r', 'Heute', []), '');
  const html = section('g', 'Danach', [base, { ...base, id: 'a2' }], '<span class="rt"></span>');
  assert.match(html, /^<div class="card sec"><div class="ch g"><span class="k">Danach<\/span><span class="n">2<\/span><span class="rt"><\/span><\/div><div class="it/);
  assert.equal(html.match(/class="it /g).length, 2);
});
