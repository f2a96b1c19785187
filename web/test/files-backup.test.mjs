import { test, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import { setClock, resetClock } from './lib/clock.mjs';
import { NOW, item } from './lib/pages-fixture.mjs';
import { DEF, parseStored } from '../src/model/store.js';
import { toggle } from '../src/model/ops.js';
import { normItems } from '../src/model/normalize.js';
import { backupName, backupText, readBackup, applyBackup } from '../src/files/backup.js';

after(resetClock);
beforeEach(() => setClock(NOW));

test('backup bytes: two-blank indentation, raw umlauts, escapes, no final line feed', () => {
  const doc = DEF();
  doc.items.push({ id: 'a1', title: 'Übergabe „Final“ \\ "x"', kunde: 'Bäckerei', art: 'Abgabe', due: '2026-12-14', time: '09:30', note: 'Zeile 1\nZeile 2', repeat: 'none', done: false, doneAt: 0, created: 1765443600000, list: [], rec: {} });
  doc.settings.briefDay = '2026-12-11';
  doc.settings.extra = 1.5;
  doc.x = 'ignored';
  const want = [
    '{',
    '  "app": "Ombrel Ruduziraz",',
    '  "version": "1.0.0",',
    '  "items": [',
    '    {',
    '      "id": "a1",',
    '      "title": "Übergabe „Final“ \\\\ \\"x\\"",',
    '      "kunde": "Bäckerei",',
    '      "art": "Abgabe",',
    '      "due": "2026-12-14",',
    '      "time": "09:30",',
    '      "note": "Zeile 1\\nZeile 2",',
    '      "repeat": "none",',
    '      "done": false,',
    '      "doneAt": 0,',
    '      "created": 1765443600000,',
    '      "list": [],',
    '      "rec": {}',
    '    }',
    '  ],',
    '  "settings": {',
    '    "warn": 3,',
    '    "brief": true,',
    '    "briefDay": "2026-12-11",',
    '    "view": "heute",',
    '    "welcomed": false,',
    '    "extra": 1.5',
    '  }',
    '}',
  ].join('\n');
  assert.equal(backupText(doc), want);
  assert.equal(backupText(DEF()).split('\n')[3], '  "items": [],');
  assert.equal(backupName('2026-12-11'), 'Ombrel Ruduziraz Sicherung 2026-12-11.json');
});

test('reading a backup: what is no backup, and what is', () => {
  const NO = [
    'kein json', '', '[]', '[{"items":[]}]', '"text"', '42', 'null', 'true', '{}', '{"items":{}}', '{"items":"[]"}', '{"items":null}',
  ];
  for (const text of NO) assert.equal(readBackup(text), null, text);
  const cases = [
    ['{"items":[]}', 0, null],
    ['\uFEFF{"items":[{"id":"a"}],"settings":{"warn":7}}', 1, { warn: 7 }],
    ['{"app":"anderes","version":"9","items":[{"id":"a"},{"id":"b"}]}', 2, null],
    ['{"items":[],"settings":null}', 0, null],
    ['{"items":[],"settings":[3,4]}', 0, null],
    ['{"items":[],"settings":"warn"}', 0, null],
  ];
  for (const [text, n, settings] of cases) {
    const b = readBackup(text);
    assert.equal(b.items.length, n, text);
    assert.deepEqual(b.settings, settings, text);
  }
});

test('entries are normalised: no records dropped, text fields made text, missing ids given, rest kept in order', () => {
  const b = readBackup(JSON.stringify({
    items: [
      1, null, 'x', [], true,
      { id: 5, title: null, kunde: { n: 1 }, art: ['Dreh'], due: 20261214, time: false, note: 'n', repeat: 7, done: 1, zz: { k: 1 } },
      { title: 'ohne id', extra: 1, due: '2026-12-14' },
      { id: '', title: 'leere id' },
      { id: 'ok', title: 'Unverändert', due: '2026-02-30' },
    ],
  }));
  assert.equal(b.items.length, 4, 'the confirmation counts these');
  const [a, c, d, e] = b.items;
  assert.deepEqual(a, { id: '5', title: '', kunde: '{"n":1}', art: '["Dreh"]', due: '20261214', time: 'false', note: 'n', repeat: '7', done: 1, zz: { k: 1 } });
  assert.deepEqual(Object.keys(c), ['id', 'title', 'extra', 'due']);
  assert.match(c.id, /^[0-9a-z]{9,14}$/);
  assert.match(d.id, /^[0-9a-z]{9,14}$/);
  assert.notEqual(c.id, d.id);
  assert.deepEqual(e, { id: 'ok', title: 'Unverändert', due: '2026-02-30' });

  // the same at load; a repaired field is no damage, a dropped entry is
  let r = parseStored('{"items":[{"id":1,"title":2}]}');
  assert.equal(r.damage, null);
  assert.deepEqual(r.doc.items, [{ id: '1', title: '2' }]);
  r = parseStored('{"items":[{"title":"t"},7]}');
  assert.equal(r.damage, 'entries');
  assert.deepEqual(Object.keys(r.doc.items[0]), ['id', 'title']);
});

test('a deadline without a real due date is never repeated', () => {
  for (const due of ['2026-02-30', '', 'morgen']) {
    const doc = DEF();
    doc.items = normItems([item(due, { id: 'r', repeat: 'week' })]);
    const res = toggle(doc, 'r');
    assert.equal(res.done, true);
    assert.equal(res.succ, null, due);
    assert.equal(doc.items.length, 1);
  }
});

test('loading a backup replaces the deadlines and lays its settings over the current ones', () => {
  const load = (text) => {
    const doc = DEF();
    doc.items.push(item(1));
    doc.settings.briefDay = '2026-12-10';
    doc.x = 'bleibt';
    applyBackup(doc, readBackup(text));
    return doc;
  };
  let doc = load('{"items":[],"settings":{"warn":7}}');
  assert.deepEqual(doc.items, []);
  assert.deepEqual(doc.settings, { warn: 7, brief: true, briefDay: '2026-12-10', view: 'heute', welcomed: false });
  assert.equal(doc.x, 'bleibt');
  assert.equal(doc.v, 1);

  doc = load('{"v":9,"x":0,"items":[{"id":"n"}],"settings":{"brief":false,"neu":[1]}}');
  assert.deepEqual(doc.items, [{ id: 'n' }]);
  assert.deepEqual(Object.keys(doc.settings), ['warn', 'brief', 'briefDay', 'view', 'welcomed', 'neu']);
  assert.deepEqual([doc.v, doc.x, doc.settings.brief], [1, 'bleibt', false]);

  for (const s of ['[5,6]', '"abc"', 'null', '7']) {
    doc = load(`{"items":[],"settings":${s}}`);
    assert.deepEqual(Object.keys(doc.settings), ['warn', 'brief', 'briefDay', 'view', 'welcomed'], s);
  }

  doc = load('{"items":[],"settings":{"__proto__":{"polluted":1},"warn":2}}');
  assert.equal(Object.getPrototypeOf(doc.settings), Object.prototype);
  assert.equal(doc.settings.polluted, undefined);
  assert.equal({}.polluted, undefined);
  assert.equal(doc.settings.warn, 2);
  assert.match(JSON.stringify(doc.settings), /"__proto__":\{"polluted":1\}/, 'kept as a plain field');
});

test('a backup read back gives every deadline and setting unchanged', () => {
  const doc = DEF();
  doc.items.push(item(2, { kunde: 'Ölmann & Söhne', note: 'a\r\nb', spawned: false, extra: { x: [1, null] } }), item(-40, { done: true, doneAt: 5 }));
  Object.assign(doc.settings, { warn: 14, brief: false, briefDay: '2026-12-11', view: 'kalender', welcomed: true, mine: 'x' });
  const back = DEF();
  applyBackup(back, readBackup(backupText(doc)));
  assert.deepEqual(back, { ...doc });
  assert.equal(JSON.stringify(back), JSON.stringify(doc));
});
