// The settings page in chromium: warning window, backup download and import,
// the calendar file, clean-up of old done deadlines.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFile, writeFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import ICAL from 'ical.js';
import { openApp } from './lib/browser.mjs';
import { NOW, item, seeded, stored, toastText } from './lib/pages-helpers.mjs';
import { until } from './lib/wait.mjs';

let app;
let dir;
before(async () => {
  app = await openApp();
  dir = await mkdtemp(join(tmpdir(), 'ombrel-files-'));
});
after(async () => {
  await app.close();
  await rm(dir, { recursive: true, force: true });
});

async function download(page, button) {
  const [dl] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
  return { name: dl.suggestedFilename(), text: await readFile(await dl.path(), 'utf8') };
}

async function choose(page, name, text) {
  const file = join(dir, name);
  await writeFile(file, text);
  await page.setInputFiles('#impFile', file);
}

const confirmText = (page) => page.locator('.ov .bd .muted').textContent();

// A chosen file is read in the background: its confirmation comes a moment later.
const confirmations = (page) => page.locator('.ov').count();

test('a backup is downloaded and loaded back after a confirmation with every field equal', async () => {
  const items = [
    item(2, { title: 'Rohschnitt „Final“ <1>', kunde: 'Bäckerei Ölmann', art: 'Feedback', time: '09:30', note: 'Zeile 1\nZeile 2', repeat: 'week', extra: { a: [1, null] } }),
    item(-3, { done: true, doneAt: 1765000000000, spawned: 'p999' }),
    item(20, { repeat: 'month', spawned: false }),
  ];
  const settings = { warn: 5, brief: false, briefDay: '2026-12-10', view: 'einstellungen', welcomed: true, mine: 'bleibt' };
  // a clock that stands still: the toasts stay up however long the download takes
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded(items, settings) });
  await page.waitForSelector('#main #bExp');
  await page.clock.runFor(200); // the start's delayed save stores the document in the page's own form
  const before = await stored(page);
  const file = await download(page, '#bExp');
  assert.equal(file.name, 'Ombrel Ruduziraz Sicherung 2026-12-11.json');
  assert.equal(await toastText(page), 'Datei geladen: Ombrel Ruduziraz Sicherung 2026-12-11.json');
  assert.equal(file.text, JSON.stringify({ app: 'Ombrel Ruduziraz', version: '1.0.0', items: before.items, settings: before.settings }, null, 2));
  assert.deepEqual(file.text.split('\n').slice(0, 2), ['{', '  "app": "Ombrel Ruduziraz",']);

  // change everything, then load the backup again
  await page.click('#wSeg [data-v="1"]');
  await page.evaluate(() => document.querySelectorAll('#nav button')[0].click());
  for (const id of items.map((it) => it.id)) {
    const del = page.locator(`[data-del="${id}"]`);
    if (await del.count()) await del.click();
  }
  await page.click('#nav [data-p="einstellungen"]');
  await choose(page, 'sicherung.json', file.text);
  assert.equal(await page.locator('.ov .hd').textContent(), 'Sicherung laden?');
  assert.equal(await confirmText(page), '3 Fristen ersetzen die aktuellen Daten.');
  await page.click('.ov [data-ok]');
  assert.equal(await toastText(page), 'Sicherung geladen');
  const after = await stored(page);
  assert.deepEqual(after.items, before.items);
  assert.deepEqual({ ...after.settings, view: 'einstellungen' }, before.settings);
  assert.equal(await page.locator('#wSeg .on').getAttribute('data-v'), '5', 'loaded settings in force at once');

  // the same file chosen again asks again; "Abbrechen" changes nothing
  await choose(page, 'sicherung.json', '{"items":[]}');
  assert.equal(await confirmText(page), '0 Fristen ersetzen die aktuellen Daten.');
  await page.click('.ov [data-x]');
  assert.equal(await confirmations(page), 0);
  assert.equal((await stored(page)).items.length, 3);
  await choose(page, 'sicherung.json', '{"items":[]}');
  await until(() => confirmations(page), 1, 'the same file asks again');
  assert.equal(await confirmText(page), '0 Fristen ersetzen die aktuellen Daten.');
  await page.keyboard.press('Escape');
  assert.deepEqual(page.errors, []);
});

test('files that are no backup, or cannot be read, are told in one toast and change nothing', async () => {
  // a clock that stands still: a toast stays up until the test takes it down
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([item(1)], { view: 'einstellungen' }) });
  await page.waitForSelector('#main #bImp');
  const NOT = 'Das ist keine Ombrel-Ruduziraz-Sicherung.';
  for (const text of ['kein json', '[{"items":[]}]', '{"items":{"a":1}}', 'null']) {
    await choose(page, 'x.json', text);
    await page.waitForFunction(() => document.querySelector('#toast').classList.contains('on'));
    assert.equal(await toastText(page), NOT, text);
    await page.evaluate(() => document.querySelector('#toast').classList.remove('on'));
  }
  // a file whose reading fails
  await page.evaluate(() => {
    const input = document.querySelector('#impFile');
    const broken = { name: 'weg.json', text: () => Promise.reject(new DOMException('gone', 'NotReadableError')) };
    Object.defineProperty(input, 'files', { value: [broken], configurable: true });
    input.dispatchEvent(new Event('change'));
  });
  await page.waitForFunction(() => document.querySelector('#toast').classList.contains('on'));
  assert.equal(await toastText(page), NOT);
  // broken entries are left out and the confirmation counts what will be loaded
  await page.evaluate(() => delete document.querySelector('#impFile').files);
  await choose(page, 'y.json', '\uFEFF{"items":[1,null,{"title":"ohne id","due":20261214},"x",{"id":"b","title":"B","due":"2026-12-20"}],"settings":[1,2]}');
  assert.equal(await confirmText(page), '2 Fristen ersetzen die aktuellen Daten.');
  await page.click('.ov [data-ok]');
  const doc = await stored(page);
  assert.equal(doc.items.length, 2);
  assert.deepEqual([doc.items[0].title, doc.items[0].due, typeof doc.items[0].id], ['ohne id', '20261214', 'string']);
  assert.equal(doc.settings['0'], undefined);
  // the deadline without a real date is shown and can be edited
  await page.click('#nav [data-p="alle"]');
  assert.deepEqual(await page.locator('.mh').allTextContents(), ['Dezember 2026', 'Ohne Datum']);
  await page.locator('#main .mn', { hasText: 'ohne id' }).click();
  assert.equal(await page.locator('#dD').inputValue(), '');
  await page.fill('#dD', '2026-12-18');
  await page.click('#dS');
  assert.equal((await stored(page)).items[0].due, '2026-12-18');
  assert.deepEqual(page.errors, []);
});

test('the calendar file of the open deadlines is downloaded and reads back in a real parser', async () => {
  const items = [
    item(3, { title: 'Abgabe; Teil 1, neu', kunde: 'Ölmann', time: '09:30', note: 'a\r\nb' }),
    item(-2, { title: 'Überfällig' }),
    item(1, { title: 'Erledigt', done: true }),
    item('2026-02-30', { title: 'Ohne Datum' }),
  ];
  const page = await app.newPage({ clock: NOW, storage: seeded(items, { view: 'einstellungen' }) });
  await page.waitForSelector('#main #bIcs');
  const file = await download(page, '#bIcs');
  assert.equal(file.name, 'Ombrel Ruduziraz 2026-12-11.ics');
  assert.ok(file.text.endsWith('END:VCALENDAR\r\n'));
  const evs = new ICAL.Component(ICAL.parse(file.text)).getAllSubcomponents('vevent').map((e) => new ICAL.Event(e));
  assert.deepEqual(evs.map((e) => [e.summary, e.startDate.toString(), e.endDate.toString()]), [
    ['Frist: Überfällig', '2026-12-09', '2026-12-10'],
    ['Frist: Abgabe; Teil 1, neu (Ölmann)', '2026-12-14T09:30:00', '2026-12-14T10:00:00'],
  ]);
  assert.equal(evs[1].description, 'Abgabe – a\nb\nOmbrel Ruduziraz · KARVELLON');
  assert.deepEqual(evs[1].component.getAllSubcomponents('valarm').map((a) => a.getFirstPropertyValue('trigger').toString()), ['-P1D', '-PT2H']);
  assert.equal(new Set(file.text.match(/^DTSTAMP:.*$/gm)).size, 1, 'one stamp per export');
  assert.match(file.text, /^DTSTAMP:20261211T09\d{4}Z\r$/m);

  // nothing open: no file, a toast
  const none = await app.newPage({ clock: NOW, paused: true, storage: seeded([item(1, { done: true })], { view: 'einstellungen' }) });
  await none.waitForSelector('#main #bIcs');
  const downloads = [];
  none.on('download', (d) => downloads.push(d.suggestedFilename()));
  await none.click('#bIcs');
  assert.equal(await toastText(none), 'Keine offenen Fristen zum Exportieren.');
  // a download that does come (the backup) arrives after any the first click started
  await download(none, '#bExp');
  assert.deepEqual(downloads, ['Ombrel Ruduziraz Sicherung 2026-12-11.json']);
  assert.deepEqual([...page.errors, ...none.errors], []);
});

test('clean-up asks first, then removes the done deadlines due more than 30 days ago', async () => {
  const old = item('2026-11-10', { title: 'Alt', done: true });
  const items = [item('2026-11-11', { done: true }), old, item('2026-10-01'), item('2026-09-01', { title: 'Heute erledigt', done: true, doneAt: Date.parse(NOW) })];
  // a clock that stands still: each toast stays up until the next one replaces it
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded(items, { view: 'einstellungen' }) });
  await page.waitForSelector('#main #bClean');
  await page.click('#bClean');
  assert.equal(await page.locator('.ov .hd').textContent(), 'Erledigte aufräumen?');
  assert.equal(await confirmText(page), '2 erledigte Fristen (älter als 30 Tage) werden entfernt.');
  await page.click('.ov [data-x]');
  assert.equal((await stored(page)).items.length, 4);
  await page.click('#bClean');
  await page.click('.ov [data-ok]');
  assert.equal(await toastText(page), '2 entfernt');
  assert.deepEqual((await stored(page)).items.map((it) => it.id), [items[0].id, items[2].id]);
  await page.click('#bClean');
  assert.equal(await toastText(page), 'Nichts zum Aufräumen.');
  assert.equal(await page.locator('.ov').count(), 0);

  // the warning window: toast, mark, stored, levels at once
  await page.click('#wSeg [data-v="1"]');
  assert.equal(await toastText(page), 'Gelb ab 1 Tag vorher');
  await page.click('#wSeg [data-v="2"]');
  assert.equal(await toastText(page), 'Gelb ab 2 Tagen vorher');
  assert.equal(await page.locator('#wSeg .on').textContent(), '2 Tage');
  await page.clock.runFor(200); // the delayed save
  await page.waitForFunction((k) => JSON.parse(localStorage.getItem(k)).settings.warn === 2, 'ombrel-deadlines');
  const site = page.locator('#main .srow a.btn[data-ext]');
  assert.deepEqual([await site.textContent(), await site.getAttribute('href'), await site.getAttribute('target'), await site.getAttribute('rel')],
    ['karvellon.example', 'https://karvellon.example', '_blank', 'noopener']);
  assert.deepEqual(page.errors, []);
});
