import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock, tick, memoryStorage } from './lib/clock.mjs';
import { KEY, KEY_UNREADABLE } from '../src/model/constants.js';
import * as store from '../src/model/store.js';

const { parseStored, load, save, flush, setHooks, useStorage, resetStore, DEF } = store;
const DEFAULTS = { warn: 3, brief: true, briefDay: '', view: 'heute', welcomed: false };

let mem;
let events;
after(resetClock);
beforeEach(() => {
  setClock('2026-12-11T10:00:00');
  resetStore();
  events = [];
  setHooks({
    status: () => events.push('status'),
    writeFailed: () => events.push('failed'),
    damaged: (why, kept) => events.push(`damaged:${why}:${kept}`),
  });
});

function start(stored) {
  mem = memoryStorage(stored === undefined ? {} : { [KEY]: stored });
  useStorage(() => mem);
  return load();
}

test('DEF gives a fresh record every time', () => {
  const a = DEF();
  a.settings.warn = 7;
  a.items.push({});
  assert.deepEqual(DEF(), { v: 1, items: [], settings: DEFAULTS });
});

test('stored text laid over the defaults, further fields kept in order', () => {
  const cases = [
    ['{}', { v: 1, items: [], settings: DEFAULTS }],
    ['{"settings":{"warn":5}}', { v: 1, items: [], settings: { ...DEFAULTS, warn: 5 } }],
    ['{"settings":null}', { v: 1, items: [], settings: DEFAULTS }],
    ['{"settings":[1]}', { v: 1, items: [], settings: DEFAULTS }],
    ['{"x":1,"v":2,"items":[{"id":"a","zz":1}],"settings":{"brief":false,"extra":"e"}}',
      { v: 2, items: [{ id: 'a', zz: 1 }], settings: { ...DEFAULTS, brief: false, extra: 'e' }, x: 1 }],
  ];
  for (const [text, want] of cases) {
    const { doc, damage } = parseStored(text);
    assert.equal(damage, null, text);
    assert.equal(JSON.stringify(doc), JSON.stringify(want), text);
  }
  // a stored "__proto__" stays a plain field
  const { doc } = parseStored('{"__proto__":{"polluted":1}}');
  assert.equal(doc.polluted, undefined);
  assert.equal(JSON.stringify(doc), '{"v":1,"items":[],"settings":' + JSON.stringify(DEFAULTS) + ',"__proto__":{"polluted":1}}');
});

test('unreadable stored text is kept under a second key, not overwritten by the defaults', async () => {
  const cases = [
    ['{not json', 'json', '[]'],
    ['null', 'record', '[]'],
    ['[1,2]', 'record', '[]'],
    ['"text"', 'record', '[]'],
    ['{"items":{"a":1},"settings":{"warn":5}}', 'items', '[]'],
    ['{"items":[{"id":"a"},3,null,[]]}', 'entries', '[{"id":"a"}]'],
  ];
  for (const [text, why, items] of cases) {
    events = [];
    await start(text);
    assert.deepEqual(events, [`damaged:${why}:true`], text);
    assert.equal(JSON.stringify(store.S.items), items);
    assert.equal(mem.getItem(KEY_UNREADABLE), text);
    save(false);
    tick(200);
    assert.equal(mem.getItem(KEY_UNREADABLE), text, 'the copy stays');
    assert.equal(JSON.parse(mem.getItem(KEY)).v, 1);
  }
  assert.equal(store.S.settings.warn, 3);
  await start('{"items":{"a":1},"settings":{"warn":5}}');
  assert.equal(store.S.settings.warn, 5, 'settings of a record with a broken list are kept');
});

test('each incident keeps its own copy: an older copy is never overwritten', async () => {
  // a first incident kept its copy under the base key, a second under the next free one
  mem = memoryStorage({ [KEY]: '{third', [KEY_UNREADABLE]: '{first', [`${KEY_UNREADABLE}-2`]: '{second' });
  useStorage(() => mem);
  await load();
  assert.deepEqual(events, ['damaged:json:true']);
  assert.equal(mem.getItem(KEY_UNREADABLE), '{first');
  assert.equal(mem.getItem(`${KEY_UNREADABLE}-2`), '{second');
  assert.equal(mem.getItem(`${KEY_UNREADABLE}-3`), '{third');

  // a copy key that cannot be read counts as taken
  events = [];
  resetStore();
  mem = memoryStorage({ [KEY]: 'null' });
  const getItem = mem.getItem;
  mem.getItem = (k) => {
    if (k === KEY_UNREADABLE) throw new Error('denied');
    return getItem(k);
  };
  useStorage(() => mem);
  await load();
  assert.deepEqual(events, ['damaged:record:true']);
  assert.deepEqual(mem.writes, [`${KEY_UNREADABLE}-2`]);
  assert.equal(getItem(`${KEY_UNREADABLE}-2`), 'null');
});

test('when no copy can be made, the unreadable text stays until a deadline changes', async () => {
  mem = memoryStorage({ [KEY]: '{broken' });
  const setItem = mem.setItem.bind(mem);
  mem.setItem = (k, v) => {
    if (k === KEY_UNREADABLE) throw new Error('full');
    setItem(k, v);
  };
  useStorage(() => mem);
  await load();
  assert.deepEqual(events, ['damaged:json:false']);
  save(false);
  tick(500);
  flush();
  assert.equal(mem.getItem(KEY), '{broken');
  save(true);
  assert.equal(JSON.parse(mem.getItem(KEY)).v, 1);
});

test('delayed saves end in one write 200 ms after the last; an immediate one writes at once', async () => {
  await start();
  save(false);
  tick(100);
  store.S.settings.view = 'alle';
  save(false);
  tick(199);
  assert.deepEqual(mem.writes, []);
  assert.deepEqual(events, ['status', 'status'], 'the read-outs follow at once');
  tick(1);
  assert.deepEqual(mem.writes, [KEY]);
  assert.equal(JSON.parse(mem.getItem(KEY)).settings.view, 'alle');

  mem.writes.length = 0;
  save(false);
  tick(50);
  store.S.items.push({ id: 'x' });
  save(true);
  tick(1000);
  assert.deepEqual(mem.writes, [KEY], 'no delayed write left pending');
  assert.equal(mem.getItem(KEY), JSON.stringify(store.S));
});

test('a pending delayed write is flushed when the page is hidden', async () => {
  await start('{"settings":{"welcomed":true}}');
  store.S.settings.view = 'kalender';
  save(false);
  flush();
  assert.equal(JSON.parse(mem.getItem(KEY)).settings.view, 'kalender');
  tick(1000);
  assert.equal(mem.writes.length, 1);
});

test('a failed write is told once, and again after a later success and failure', async () => {
  await start();
  mem.fail(true);
  store.S.items.push({ id: 'a' });
  save(true);
  save(true);
  save(false);
  tick(200);
  assert.equal(events.filter((e) => e === 'failed').length, 1);
  assert.equal(store.S.items.length, 1, 'the change stays in memory');
  mem.fail(false);
  save(true);
  assert.equal(JSON.parse(mem.getItem(KEY)).items.length, 1);
  mem.fail(true);
  save(true);
  assert.equal(events.filter((e) => e === 'failed').length, 2);
});

test('storage that cannot be read: the defaults, and nothing stored is overwritten until a deadline changes', async () => {
  // reading throws, writing works: the stored text may be whole and must survive the start
  mem = memoryStorage({ [KEY]: '{"items":[{"id":"a"}]}' });
  mem.getItem = () => {
    throw new Error('SecurityError');
  };
  useStorage(() => mem);
  await load();
  assert.deepEqual(store.S, DEF());
  assert.deepEqual(events, ['damaged:read:false']);
  save(false);
  tick(500);
  flush();
  assert.deepEqual(mem.writes, [], 'neither the document nor a copy is written');
  save(true);
  assert.deepEqual(mem.writes, [KEY], 'a change of a deadline is stored');

  // neither reading nor writing works
  events = [];
  resetStore();
  useStorage(() => {
    throw new Error('SecurityError');
  });
  await load();
  assert.deepEqual(store.S, DEF());
  assert.deepEqual(events, ['damaged:read:false']);
  save(true); // and writing fails quietly but for the one warning
  assert.deepEqual(events, ['damaged:read:false', 'failed', 'status']);
});
