// The all-deadlines page and the calendar in chromium: filters, search, and
// creating and editing deadlines from the calendar.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';
import { NOW, item, seeded, stored, toastText } from './lib/pages-helpers.mjs';

let app;
before(async () => { app = await openApp(); });
after(async () => { await app.close(); });

const titles = (page) => page.locator('#main .it .mn b').allTextContents();

test('status, client filter and search; the caret stays where the user types', async () => {
  const items = [
    item(3, { title: 'Rohschnitt', kunde: 'Studio Nord' }),
    item(40, { title: 'Tonmischung', kunde: 'Ölmann', art: 'Feedback' }),
    item(-2, { title: 'Drehtag', kunde: 'Studio Nord', done: true }),
    item(-60, { title: 'Alter Dreh', kunde: 'Ölmann', done: true }),
  ];
  const page = await app.newPage({ clock: NOW, storage: seeded(items, { view: 'alle' }) });
  await page.waitForSelector('#main #stSeg');
  assert.equal(await page.locator('.ph small').textContent(), '2 offen · 2 erledigt');
  assert.deepEqual(await titles(page), ['Rohschnitt', 'Tonmischung']);
  assert.deepEqual(await page.locator('.mh').allTextContents(), ['Dezember 2026', 'Januar 2027']);

  await page.click('#stSeg [data-v="erledigt"]');
  assert.deepEqual(await titles(page), ['Drehtag', 'Alter Dreh']);
  assert.deepEqual(await page.locator('.mh').allTextContents(), ['Dezember 2026', 'Oktober 2026']);
  await page.selectOption('#kf', 'Ölmann');
  assert.deepEqual(await titles(page), ['Alter Dreh']);
  await page.click('#stSeg [data-v="alle"]');
  assert.deepEqual(await titles(page), ['Alter Dreh', 'Tonmischung']);
  assert.equal(await page.locator('#kf').inputValue(), 'Ölmann');

  // typing in the middle of the search text: filtered at once, caret right after the new letter
  await page.selectOption('#kf', '');
  await page.fill('#q', 'drh');
  assert.equal(await page.locator('#main .empty').textContent(), 'Nichts gefunden.');
  await page.evaluate(() => document.querySelector('#q').setSelectionRange(2, 2));
  await page.keyboard.type('e');
  assert.deepEqual(await titles(page), ['Alter Dreh', 'Drehtag']);
  const caret = await page.evaluate(() => {
    const q = document.activeElement;
    return [q.id, q.value, q.selectionStart, q.selectionEnd];
  });
  assert.deepEqual(caret, ['q', 'dreh', 3, 3]);
  await page.keyboard.press('End');
  await page.keyboard.type('tag');
  assert.deepEqual(await titles(page), ['Drehtag']);

  // the filters survive a page switch, not a reload
  await page.click('#nav [data-p="heute"]');
  await page.click('#nav [data-p="alle"]');
  assert.equal(await page.locator('#q').inputValue(), 'drehtag');
  assert.equal(await page.locator('#stSeg .on').getAttribute('data-v'), 'alle');
  await page.reload();
  await page.waitForSelector('#main #stSeg');
  assert.equal(await page.locator('#q').inputValue(), '');
  assert.equal(await page.locator('#stSeg .on').getAttribute('data-v'), 'offen');
  assert.deepEqual(page.errors, []);
});

test('a client filter is dropped once its last deadline is gone; done under "offen" leaves the list', async () => {
  const only = item(5, { title: 'Einzige', kunde: 'Solo GmbH' });
  // a clock that stands still: the undo stays up however slowly the steps run
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([only, item(6, { title: 'Andere' })], { view: 'alle' }) });
  await page.waitForSelector('#main #kf');
  await page.selectOption('#kf', 'Solo GmbH');
  assert.deepEqual(await titles(page), ['Einzige']);
  await page.click(`[data-del="${only.id}"]`);
  assert.equal(await toastText(page), 'Gelöscht: Einzige');
  assert.equal(await page.locator('#kf').inputValue(), '');
  assert.deepEqual(await titles(page), ['Andere']);

  await page.click('#main .it .ck');
  assert.equal(await page.locator('#main .empty').textContent(), 'Keine offenen Fristen.');
  await page.click('#toast button');
  assert.deepEqual(await titles(page), ['Andere']);
  assert.deepEqual(page.errors, []);
});

test('calendar: a click on a day creates a deadline there, a click on an entry edits it, months step across the year end', async () => {
  const busy = '2026-12-16';
  const items = [1, 2, 3, 4, 5].map((i) => item(busy, { title: `Termin ${i}`, time: `0${i}:00`, done: i === 1 }));
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded(items, { view: 'kalender' }) });
  await page.waitForSelector('#main .cal');
  assert.equal(await page.locator('.mnav b').textContent(), 'Dezember 2026');
  assert.equal(await page.locator('.cal .dc').count(), 35);
  assert.equal(await page.locator('.dc.today').getAttribute('data-day'), '2026-12-11');
  const cell = page.locator(`.dc[data-day="${busy}"]`);
  assert.deepEqual(await cell.locator('.ev').allTextContents(), ['02:00 Termin 2', '03:00 Termin 3', '04:00 Termin 4']);
  assert.equal(await cell.locator('.more').textContent(), '+2 weitere');

  // the line of further deadlines belongs to the day: a new deadline on it
  await cell.locator('.more').click();
  assert.equal(await page.locator('.ov .hd').textContent(), 'Neue Frist');
  assert.equal(await page.locator('#dD').inputValue(), busy);
  await page.keyboard.press('Escape');

  // an entry edits its deadline and opens nothing else
  await cell.locator('.ev').first().click();
  assert.equal(await page.locator('.ov').count(), 1);
  assert.equal(await page.locator('.ov .hd').textContent(), 'Frist bearbeiten');
  assert.equal(await page.locator('#dT').inputValue(), 'Termin 2');
  await page.keyboard.press('Escape');

  // months across the year end; an out-of-month day of the month before
  await page.click('#mNext');
  assert.equal(await page.locator('.mnav b').textContent(), 'Januar 2027');
  assert.equal(await page.locator('.dc.today').count(), 0);
  await page.click('#mPrev');
  await page.click('#mPrev');
  assert.equal(await page.locator('.mnav b').textContent(), 'November 2026');
  assert.equal(await page.locator('.cal .dc').count(), 36);
  await page.click('.dc[data-day="2026-10-28"]');
  assert.equal(await page.locator('#dD').inputValue(), '2026-10-28');
  await page.fill('#dT', 'Abnahme Trailer');
  await page.click('#dS');
  assert.equal(await toastText(page), 'Angelegt – ist schon überfällig!');
  assert.equal(await page.locator('.mnav b').textContent(), 'November 2026', 'the month stays');
  assert.equal(await page.locator('.dc[data-day="2026-10-28"] .ev').textContent(), 'Abnahme Trailer');
  assert.equal(await page.locator('.dc[data-day="2026-10-28"] .ev').getAttribute('class'), 'ev r');
  const doc = await stored(page);
  assert.deepEqual([doc.items.at(-1).title, doc.items.at(-1).due], ['Abnahme Trailer', '2026-10-28']);

  await page.click('#mToday');
  assert.equal(await page.locator('.mnav b').textContent(), 'Dezember 2026');
  assert.deepEqual(page.errors, []);
});
