// The today page in chromium: the daily briefing and its gating, lamp cards.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';
import { NOW, item, seeded, stored, toastText } from './lib/pages-helpers.mjs';
import { pageTimersDone } from './lib/wait.mjs';

let app;
before(async () => { app = await openApp(); });
after(async () => { await app.close(); });

const brief = (page) => page.locator('.ov .dlg.brief');

test('the briefing opens once a day by itself, and not again after a reload that day', async () => {
  const items = [item(-1, { title: 'Überfällig' }), item(0, { title: 'Heute', time: '15:00' }), item(2), item(30)];
  for (let i = 0; i < 7; i++) items.push(item(1, { title: `Gelb ${i}` }));
  const page = await app.newPage({ clock: NOW, storage: seeded(items, { brief: true, briefDay: '2026-12-10' }) });
  await brief(page).waitFor();
  assert.equal(await brief(page).locator('.top small').textContent(), 'DEINE TAGESÜBERSICHT');
  assert.equal(await brief(page).locator('.top h2').textContent(), 'guten morgen');
  assert.equal(await brief(page).locator('.top p').textContent(),
    'Freitag, 11. Dezember 2026 · 1 Frist ist überfällig, 1 ist heute fällig, 8 kommen in den nächsten Tagen.');
  assert.deepEqual(await brief(page).locator('.lamps b').allTextContents(), ['2', '8', '1']);
  assert.equal(await brief(page).locator('.lst .it.cp').count(), 7);
  assert.equal(await brief(page).locator('.lst .it .acts').count(), 0);
  assert.deepEqual(await brief(page).locator('.lst .it b').evaluateAll((bs) => bs.slice(0, 2).map((b) => b.textContent)), ['Überfällig', 'seit gestern']);
  assert.equal(await brief(page).locator('.lst .empty').textContent(), '+ 3 weitere');
  await page.waitForFunction((k) => JSON.parse(localStorage.getItem(k)).settings.briefDay === '2026-12-11', 'ombrel-deadlines');

  // "Los geht's" closes it and shows the today page
  await page.locator('#nav [data-p="kalender"]').dispatchEvent('click');
  await brief(page).locator('[data-x]').click();
  assert.equal(await page.locator('.ov').count(), 0);
  assert.equal(await page.locator('#nav button.on').getAttribute('data-p'), 'heute');

  await page.reload();
  await page.waitForSelector('#main .hello');
  await pageTimersDone(page, 700); // the start's briefing step has run
  assert.equal(await brief(page).count(), 0, 'already shown today');
  // the page becoming visible again triggers nothing on the same day either
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await pageTimersDone(page, 100);
  assert.equal(await brief(page).count(), 0);
  assert.deepEqual(page.errors, []);
});

test('ticking a deadline inside the briefing closes it and marks the deadline done', async () => {
  const weekly = item(0, { title: 'Wochenreport', repeat: 'week' });
  // a clock that stands still: the toast stays up, and the test says when time passes
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([weekly, item(5), item(1, { title: 'Gelb' })], { brief: true }) });
  await page.clock.runFor(350);
  await brief(page).waitFor();
  await brief(page).locator(`[data-done="${weekly.id}"]`).click();
  assert.equal(await page.locator('.ov').count(), 0);
  assert.equal(await toastText(page), 'Erledigt · nächste am Fr, 18.12.');
  const doc = await stored(page);
  assert.equal(doc.items[0].done, true);
  assert.equal(doc.items.length, 4);
  assert.equal(await page.locator('#main .sec .ch.r').count(), 0, 'the page beneath follows');
  await page.clock.runFor(500);
  assert.equal(await brief(page).count(), 0, 'the briefing does not reopen');

  // its title area closes it and opens the edit dialog
  await page.click('#nav [data-p="einstellungen"]');
  await page.click('#showBrief');
  await brief(page).locator('.lst .mn').first().click();
  assert.equal(await brief(page).count(), 0);
  assert.equal(await page.locator('.ov .hd').textContent(), 'Frist bearbeiten');
  assert.deepEqual(page.errors, []);
});

test('briefing switched off: none by itself, "Zeigen" opens it anyway; the switch is stored', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([item(5, { done: true })], { brief: false }) });
  await pageTimersDone(page, 700); // the start's briefing step and delayed save have run
  assert.equal(await brief(page).count(), 0);
  assert.equal((await stored(page)).settings.briefDay, '');
  await page.click('#nav [data-p="einstellungen"]');
  assert.equal(await page.locator('#swBrief').getAttribute('class'), 'sw');
  await page.click('#showBrief');
  await brief(page).waitFor();
  assert.deepEqual(await brief(page).locator('.lamps b').allTextContents(), ['0', '0', '0']);
  assert.equal(await brief(page).locator('.ok').textContent(), 'Heute brennt nichts. Alles im grünen Bereich.');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#nav button.on').getAttribute('data-p'), 'einstellungen', 'Escape keeps the page');
  await page.click('#swBrief');
  assert.equal(await page.locator('#swBrief').getAttribute('class'), 'sw on');
  await page.waitForFunction((k) => JSON.parse(localStorage.getItem(k)).settings.brief === true, 'ombrel-deadlines');
  assert.equal((await stored(page)).settings.briefDay, '2026-12-11', 'a forced briefing records the day');
  assert.deepEqual(page.errors, []);
});

test('lamp cards scroll to their section or tell that there is none; "Alle N ansehen"', async () => {
  const items = [item(0, { title: 'Heute fällig' })];
  for (let i = 0; i < 12; i++) items.push(item(10 + i));
  // a clock that stands still: the toast stays up (the smooth scroll is the browser's own)
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded(items), viewport: { width: 1200, height: 420 } });
  await page.waitForSelector('#main .hello');
  assert.equal(await page.locator('.ac.y').getAttribute('class'), 'card ac y zero');
  await page.click('.ac.y');
  assert.equal(await toastText(page), 'Nichts Gelbes in Sicht.');

  await page.click('.ac.g');
  const top = (h) => page.evaluate((h) => {
    const sec = [...document.querySelectorAll('#main .sec')].find((s) => s.querySelector('.ch .k').textContent === h);
    return sec.getBoundingClientRect().top - document.querySelector('#main').getBoundingClientRect().top;
  }, h);
  // the smooth scroll ends with the later section at the top of the page area
  await page.waitForFunction(() => {
    const sec = [...document.querySelectorAll('#main .sec')].find((s) => s.querySelector('.ch .k').textContent === 'Danach');
    const m = document.querySelector('#main');
    return m.scrollTop > 0 && Math.abs(sec.getBoundingClientRect().top - m.getBoundingClientRect().top) < 40;
  }).catch(async () => {
    assert.fail(`the later section at the top of the page area: ${await top('Danach')}`);
  });
  await page.click('.ac.r');
  await page.waitForFunction(() => document.querySelector('#main').scrollTop < 400);
  assert.equal(await page.locator('.sec .ch.g .n').textContent(), '6');
  await page.click('.sec .ch.g [data-go]');
  assert.equal(await page.locator('#nav button.on').getAttribute('data-p'), 'alle');
  assert.equal(await page.locator('#main .it').count(), 13);
  assert.deepEqual(page.errors, []);
});
