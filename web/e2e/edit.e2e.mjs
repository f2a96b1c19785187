// Creating and editing deadlines in the edit dialog; user text stays text.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';
import { NOW, item, seeded, stored, toastText } from './lib/deadlines.mjs';

let app;
before(async () => { app = await openApp(); });
after(async () => { await app.close(); });

const EVIL = '<img src=x onerror=alert(1)>';

test('a new deadline: proposals, checks, quick dates, then stored at once and reported', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([item({ kunde: 'Zeta' }), item({ kunde: 'Ärzte' }), item({ kunde: 'Zeta' })]) });
  await page.click('#add');
  const ov = page.locator('.ov');
  assert.equal(await ov.locator('.hd').textContent(), 'Neue Frist');
  assert.equal(await page.inputValue('#dD'), '2026-12-14');
  assert.equal(await ov.locator('#dA .chip.on').textContent(), 'Abgabe');
  assert.equal(await page.inputValue('#dR'), 'none');
  assert.deepEqual(await ov.locator('#kl option').evaluateAll((o) => o.map((x) => x.value)), ['Ärzte', 'Zeta']);
  assert.equal(await ov.locator('#dDel').count(), 0);
  await page.waitForSelector('#dT:focus');

  await page.fill('#dT', '   ');
  await page.click('#dS');
  assert.equal(await page.locator('#dE').textContent(), 'Bitte eintragen, was fällig ist.');
  await page.fill('#dT', 'Rohschnitt');
  await page.fill('#dD', '');
  await page.click('#dS');
  assert.equal(await page.locator('#dE').textContent(), 'Bitte ein Datum wählen.');
  assert.equal((await stored(page)).items.length, 3, 'nothing stored');

  await page.fill('#dU', '09:30');
  await page.click('#dQ [data-n="7"]');
  assert.equal(await page.inputValue('#dD'), '2026-12-18');
  assert.equal(await page.inputValue('#dU'), '09:30', 'the time stays');
  await page.click('#dA [data-a="Dreh"]');
  assert.equal(await ov.locator('#dA .chip.on').textContent(), 'Dreh');
  await page.fill('#dK', '  Musterkunde GmbH ');
  await page.fill('#dN', ' Musik\nfreigeben ');
  await page.selectOption('#dR', 'week');
  await page.click('#dS');
  assert.equal(await ov.count(), 0);
  assert.equal(await toastText(page), 'Angelegt · Fr, 18.12.');
  const it = (await stored(page)).items[3];
  assert.deepEqual(
    { ...it, id: 0, created: 0 },
    { id: 0, title: 'Rohschnitt', kunde: 'Musterkunde GmbH', art: 'Dreh', due: '2026-12-18', time: '09:30', note: 'Musik\nfreigeben', repeat: 'week', done: false, doneAt: 0, created: 0 },
  );
  assert.equal(await page.locator(`#main [data-edit="${it.id}"] .rep`).getAttribute('title'), 'Wöchentlich');
  assert.deepEqual(page.errors, []);
});

test('report of a new deadline by its due day; Enter in the title saves, elsewhere not', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([]) });
  for (const [due, text] of [
    ['2026-12-10', 'Angelegt – ist schon überfällig!'],
    ['2026-12-11', 'Angelegt – heute fällig'],
    ['2026-12-14', 'Angelegt · Mo, 14.12.'],
  ]) {
    await page.keyboard.press('Control+n');
    await page.waitForSelector('#dT:focus'); // the dialog's own focus step is done: it moves focus no more
    await page.fill('#dT', 'x');
    await page.fill('#dD', due);
    await page.locator('#dK').press('Enter');
    assert.equal(await page.locator('.ov').count(), 1, 'Enter in the client field does not save');
    await page.locator('#dT').press('Enter');
    assert.equal(await page.locator('.ov').count(), 0);
    assert.equal(await toastText(page), text);
  }
});

test('an edit keeps the other fields, reports "Gespeichert"; Escape and Abbrechen store nothing', async () => {
  const done = item({ title: 'Alt', art: 'Spezial', spawned: 'x', repeat: 'none', extra: { a: 1 } });
  const page = await app.newPage({ clock: NOW, storage: seeded([done]) });
  await page.click('#nav [data-p="alle"]');
  await page.click(`[data-edit="${done.id}"].ib`);
  const ov = page.locator('.ov');
  assert.equal(await ov.locator('.hd').textContent(), 'Frist bearbeiten');
  assert.equal(await ov.locator('#dA .chip.on').count(), 0, 'a kind outside the list marks no chip');
  assert.equal(await ov.locator('#dS').textContent(), 'Speichern');
  await page.fill('#dT', 'Geändert');
  await page.keyboard.press('Escape');
  assert.equal(await ov.count(), 0);
  await page.click(`.mn[data-edit="${done.id}"]`);
  await page.fill('#dT', 'Geändert');
  await page.click('.ov [data-x]');
  assert.equal((await stored(page)).items[0].title, 'Alt');

  await page.click(`.mn[data-edit="${done.id}"]`);
  await page.fill('#dT', 'Neu');
  await page.selectOption('#dR', 'week');
  await page.click('#dS');
  assert.equal(await toastText(page), 'Gespeichert');
  const doc = await stored(page);
  assert.equal(doc.items.length, 1, 'no successor from an edit');
  assert.deepEqual(doc.items[0], { ...done, title: 'Neu', repeat: 'week' });
});

test('a press inside the box released on the backdrop keeps the dialog; one on the backdrop closes it', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([]) });
  await page.keyboard.press('Control+n');
  const box = await page.locator('.ov .dlg').boundingBox();
  await page.mouse.move(box.x + 5, box.y + 5);
  await page.mouse.down();
  await page.mouse.move(2, 2);
  await page.mouse.up();
  assert.equal(await page.locator('.ov').count(), 1);
  await page.locator('.ov').dispatchEvent('mousedown');
  assert.equal(await page.locator('.ov').count(), 0);
});

test('user text with markup is shown as text in rows, dialog and toast, also after a reload', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([]) });
  let alerted = false;
  page.on('dialog', async (d) => { alerted = true; await d.dismiss(); });
  await page.click('#add');
  await page.waitForSelector('#dT:focus');
  await page.fill('#dT', EVIL);
  await page.fill('#dK', `"${EVIL}'`);
  await page.fill('#dN', EVIL);
  await page.click('#dS');
  await page.reload(); // and it all survives a reload
  await page.click('#nav [data-p="alle"]');
  const row = page.locator('#main .it').first();
  assert.equal(await row.locator('.mn b').textContent(), EVIL);
  assert.equal(await row.locator('.mn i').textContent(), `"${EVIL}'`);
  assert.equal(await row.locator('.mn small').textContent(), `Abgabe"${EVIL}' · ${EVIL}`);
  await row.locator('.mn').click();
  assert.equal(await page.inputValue('#dT'), EVIL);
  assert.equal(await page.inputValue('#dK'), `"${EVIL}'`);
  assert.equal(await page.inputValue('#dN'), EVIL);
  assert.equal(await page.locator('#kl option').getAttribute('value'), `"${EVIL}'`);
  await page.click('#dDel');
  assert.equal(await toastText(page), 'Gelöscht: ' + EVIL);
  assert.equal(await page.locator('body img:not(.face):not(#splash img)').count(), 0);
  assert.equal(alerted, false);
  assert.deepEqual(page.errors, []);
});
