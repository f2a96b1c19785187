// Completion with weekly and monthly successors, undo, re-opening and deletion.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';
import { NOW, item, seeded, stored, toastText, waitStored } from './lib/deadlines.mjs';

// Clocks stand still where a test reaches for an undo button, so its toast stays
// however slowly the machine runs.
let app;
before(async () => { app = await openApp(); });
after(async () => { await app.close(); });

const ids = async (page) => (await stored(page)).items.map((x) => x.id);

test('weekly and monthly deadlines: completion makes the successor, undo takes it back', async () => {
  const week = item({ title: 'Wochenrunde', due: '2026-12-28', time: '10:00', repeat: 'week', kunde: 'K', note: 'n' });
  const month = item({ title: 'Monatsabgabe', due: '2027-01-31', repeat: 'month' });
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([week, month]) });

  await page.click(`[data-done="${week.id}"]`);
  assert.equal(await toastText(page), 'Erledigt · nächste am Mo, 04.01.2027');
  let doc = await stored(page);
  assert.equal(doc.items.length, 3);
  const succ = doc.items[2];
  assert.deepEqual(doc.items[0].spawned, succ.id);
  assert.deepEqual({ ...succ, id: 0, created: 0 }, { ...week, id: 0, created: 0, due: '2027-01-04', spawned: false });
  assert.equal(await page.locator(`[data-done="${succ.id}"]`).count(), 1, 'the successor shows');

  await page.click('#toast button');
  doc = await stored(page);
  assert.deepEqual(doc.items, [{ ...week, spawned: false }, month]);
  assert.equal(await page.locator(`[data-done="${succ.id}"]`).count(), 0);

  await page.click(`[data-done="${month.id}"]`);
  assert.equal(await toastText(page), 'Erledigt · nächste am So, 28.02.2027');
  doc = await stored(page);
  assert.equal(doc.items[2].due, '2027-02-28');
  await page.click(`[data-done="${doc.items[2].id}"]`);
  assert.equal(await toastText(page), 'Erledigt · nächste am So, 28.03.2027');
  assert.equal((await stored(page)).items[3].due, '2027-03-28');
  assert.deepEqual(page.errors, []);
});

test('complete, reopen, complete: one successor, then "Erledigt ✓"; reopening shows no toast', async () => {
  const w = item({ due: '2026-12-11', repeat: 'week' });
  const page = await app.newPage({ clock: NOW, storage: seeded([w]) });
  await page.click(`[data-done="${w.id}"]`);
  await page.click('#nav [data-p="alle"]');
  // the list page, once it filters, shows done deadlines under "Alle"
  if (await page.locator('#stSeg').count()) await page.click('#stSeg [data-v="alle"]');
  await page.evaluate(() => document.querySelector('#toast').classList.remove('on'));
  const before = await page.locator('#toast').getAttribute('class');
  await page.click(`[data-done="${w.id}"]`);
  let doc = await stored(page);
  assert.equal(doc.items[0].done, false);
  assert.equal(await page.locator('#toast').getAttribute('class'), before, 'no toast on reopening');
  assert.equal(doc.items[0].doneAt, 0);
  await page.click(`[data-done="${w.id}"]`);
  assert.equal(await toastText(page), 'Erledigt ✓');
  doc = await stored(page);
  assert.equal(doc.items.length, 2);
});

test('deleting the third of five and undoing puts it back at its place', async () => {
  const items = [1, 2, 3, 4, 5].map((i) => item({ title: `F${i}`, due: `2026-12-1${i}` }));
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded(items) });
  await page.click(`[data-del="${items[2].id}"]`);
  assert.equal(await toastText(page), 'Gelöscht: F3');
  assert.deepEqual(await ids(page), [0, 1, 3, 4].map((i) => items[i].id));
  await page.click('#toast button');
  assert.deepEqual((await stored(page)).items, items);
  assert.equal(await page.locator(`[data-done="${items[2].id}"]`).count(), 1);
});

test('saving an edit of a deadline that is gone meanwhile says so and stores nothing', async () => {
  const w = item({ title: 'Serie', due: '2026-12-11', repeat: 'week' });
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([w]) });
  await page.click(`[data-done="${w.id}"]`);
  const succ = (await stored(page)).items[1];
  await page.click(`.mn[data-edit="${succ.id}"]`);
  await page.fill('#dT', 'Serie geändert');
  await page.click('#toast button'); // undo of the completion removes the successor under the dialog
  await page.click('#dS');
  assert.equal(await page.locator('#dE').textContent(), 'Diese Frist gibt es nicht mehr – nichts gespeichert.');
  assert.equal(await page.locator('.ov').count(), 1);
  const doc = await stored(page);
  assert.deepEqual(doc.items, [{ ...w, spawned: false }]);
  assert.notEqual(await toastText(page), 'Gespeichert');
});

test('a storage that refuses writes: the change lives on and the user is warned once', async () => {
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([]) });
  await page.clock.runFor(200);
  await waitStored(page, (d) => d.settings.view === 'heute'); // the start's delayed save is done
  await page.evaluate(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  });
  await page.keyboard.press('Control+n');
  await page.fill('#dT', 'Ohne Speicher');
  await page.click('#dS');
  assert.equal(await toastText(page), 'Angelegt · Mo, 14.12. · Speichern nicht möglich – Änderungen gehen beim Schließen verloren.');
  assert.equal(await page.locator('#main .it').count(), 1);
  assert.equal(await page.title(), 'Ombrel Ruduziraz');
  const id = await page.locator('#main .it .ck').getAttribute('data-done');
  await page.click(`[data-done="${id}"]`);
  assert.equal(await toastText(page), 'Erledigt ✓', 'told once only');
  assert.equal(await page.locator('#toast button').isVisible(), true, 'the undo stays');
});

test('an edit whose write fails never reports "Gespeichert"', async () => {
  const it = item({ title: 'Alt' });
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([it]) });
  await page.clock.runFor(300); // the start's delayed save is done
  await page.evaluate(() => {
    Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
  });
  const FAILED = 'Speichern nicht möglich – Änderungen gehen beim Schließen verloren.';
  // the first failing write, then a later one
  for (const title of ['Neu', 'Neuer']) {
    await page.click(`.mn[data-edit="${it.id}"]`);
    await page.fill('#dT', title);
    await page.click('#dS');
    assert.equal(await toastText(page), FAILED, title);
    assert.equal(await page.locator('#toast button').isVisible(), false, 'an edit has no undo');
    assert.equal(await page.locator('#main .it .mn b').textContent(), title, 'the change lives on');
  }
});
