import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { NOW, item, useDoc } from './lib/pages-fixture.mjs';
import { counts } from '../src/model/levels.js';
import { greeting, summary, todaySections, pToday } from '../src/pages/today.js';
import { briefList, briefDue } from '../src/pages/briefing.js';

after(resetClock);
beforeEach(() => setClock(NOW));

test('greeting by the local hour', () => {
  for (const [time, want] of [['00:30', 'guten morgen'], ['10:59', 'guten morgen'], ['11:00', 'hallo'], ['17:59', 'hallo'], ['18:00', 'guten abend'], ['23:59', 'guten abend']]) {
    setClock(`2026-12-11T${time}:00`);
    assert.equal(greeting(), want, time);
  }
});

test('summary sentences', () => {
  const done = item(-3, { done: true });
  const cases = [
    [[], 'Noch keine Fristen eingetragen. Leg die erste an – dauert zehn Sekunden.'],
    [[done], 'Alles im grünen Bereich. Heute brennt nichts.'],
    [[item(9), item(20)], 'Alles im grünen Bereich. Heute brennt nichts.'],
    [[item(-1), item(0), item(2)], '1 Frist ist überfällig, 1 ist heute fällig, 1 kommt in den nächsten Tagen.'],
    [[item(0), item(0), item(0)], '3 sind heute fällig.'],
    [[item(-5), item(-1), item(1), done], '2 Fristen sind überfällig, 1 kommt in den nächsten Tagen.'],
    [[item(1), item(2), item(3), item(4)], '3 kommen in den nächsten Tagen.'],
  ];
  for (const [items, want] of cases) {
    useDoc(items);
    assert.equal(summary(counts()), want);
  }
});

test('sections split at today and at the end of the warning window', () => {
  const ids = (list) => list.map((it) => it.due);
  const cases = [
    // warn, days ahead of the deadlines → over / now / soon / later
    [3, [-1, 0, 1, 3, 4], { over: [-1], now: [0], soon: [1, 3], later: [4] }],
    [1, [1, 2], { over: [], now: [], soon: [1], later: [2] }],
    [14, [14, 15], { over: [], now: [], soon: [14], later: [15] }],
    ['7', [7, 8], { over: [], now: [], soon: [7], later: [8] }],
    [0, [3, 4], { over: [], now: [], soon: [3], later: [4] }],
  ];
  for (const [warn, days, want] of cases) {
    const items = days.map((d) => item(d));
    useDoc([...items].reverse(), { warn });
    const s = todaySections();
    for (const k of Object.keys(want)) {
      assert.deepEqual(ids(s[k]), want[k].map((d) => items[days.indexOf(d)].due), `warn ${warn} ${k}`);
    }
  }
  // done deadlines belong to no section; one without a real due date is listed later
  const broken = item('2026-02-30');
  useDoc([item(-1, { done: true }), broken, item(0, { done: 1 })]);
  assert.deepEqual(todaySections(), { over: [], now: [], soon: [], later: [broken] });
});

const count = (html, re) => (html.match(re) || []).length;

test('today page: lamp cards, later section of at most six rows, empty texts', () => {
  useDoc([]);
  let html = pToday();
  assert.equal(count(html, /class="card ac [ryg] zero"/g), 3);
  assert.equal(count(html, /class="card sec"/g), 0);
  assert.match(html, /<div class="empty">Noch keine Fristen\. Leg deine erste Abgabe an – z\. B\. „Imagefilm Musterkunde – Rohschnitt“\.<\/div>/);
  assert.match(html, /<small>Freitag, 11\. Dezember 2026<\/small><h1>guten morgen<\/h1>/);

  useDoc([item(0, { done: true })], { warn: 1 });
  html = pToday();
  assert.match(html, /<div class="empty">Alles erledigt\. Stark\.<\/div>/);
  assert.match(html, /In den nächsten 1 Tagen/);
  assert.match(html, /Später als 1 Tage/);

  const head = (h) => h.match(/<div class="ch g"><span class="k">Danach<\/span><span class="n">(\d+)<\/span>(.*?)<\/div>/);
  useDoc([1, 2, 3, 4, 5, 6].map((i) => item(10 + i)));
  html = pToday();
  assert.deepEqual([head(html)[1], head(html)[2]], ['6', '']);
  assert.equal(count(html, /class="it g"/g), 6);
  assert.doesNotMatch(html, /class="empty"/);
  assert.match(html, /class="card ac r zero" data-filter="r">.*?<div class="v">0<\/div>/);

  useDoc([1, 2, 3, 4, 5, 6, 7].map((i) => item(10 + i)).concat(item(-2)));
  html = pToday();
  assert.equal(head(html)[1], '6');
  assert.equal(head(html)[2], '<span class="rt"><button class="btn ghost" data-go="alle">Alle 7 ansehen</button></span>');
  assert.equal(count(html, /class="it g"/g), 6);
  assert.match(html, /class="card ac g" data-filter="g">.*?<div class="v">7<\/div>/);
});

test('briefing list and when it is due by itself', () => {
  const red = item(-1), yellow = item(2), today = item(0, { time: '08:00' });
  useDoc([yellow, item(10), red, today, item(1, { done: true })]);
  assert.deepEqual(briefList(), [red, today, yellow]);
  const cases = [
    [{}, true],
    [{ brief: false }, false],
    [{ brief: 0 }, false],
    [{ brief: 'ja' }, true],
    [{ briefDay: '2026-12-11' }, false],
    [{ briefDay: '2026-12-10' }, true],
  ];
  for (const [settings, want] of cases) {
    useDoc([item(5)], settings);
    assert.equal(briefDue(), want, JSON.stringify(settings));
  }
  useDoc([item(5, { done: true })]);
  assert.equal(briefDue(), true, 'a done deadline counts');
  useDoc([]);
  assert.equal(briefDue(), false);
});
