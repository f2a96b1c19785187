// The start of the page: first start with the splash, a returning user's start,
// navigation, persistence, and stored text that cannot be read.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';
import { KEY, NOW, item, seeded, stored, toastText, waitStored } from './lib/deadlines.mjs';

let app;
before(async () => { app = await openApp(); });
after(async () => { await app.close(); });

test('first start: splash over an empty today page, closed by itself, then remembered', async () => {
  const page = await app.newPage({ clock: NOW, paused: true });
  assert.equal(await page.locator('#splash').isVisible(), true);
  assert.equal(await page.locator('#main .page').count(), 1);
  assert.equal(await page.locator('#main .it').count(), 0);
  assert.equal(await page.title(), 'Ombrel Ruduziraz');
  assert.equal(await page.locator('#nav [data-p="heute"]').getAttribute('class'), 'on');
  await page.clock.runFor(2899);
  assert.equal(await page.locator('#splash').getAttribute('class'), 'splash');
  await page.clock.runFor(1);
  assert.equal(await page.locator('#splash').getAttribute('class'), 'splash out');
  await page.clock.runFor(200);
  const doc = await stored(page);
  await page.clock.runFor(299);
  assert.equal(await page.locator('#splash').isVisible(), true);
  await page.clock.runFor(1);
  assert.equal(await page.locator('#splash').isVisible(), false);
  assert.deepEqual(doc, { v: 1, items: [], settings: { warn: 3, brief: true, briefDay: '', view: 'heute', welcomed: true } });
  assert.equal(await page.locator('.ov').count(), 0, 'no briefing on the first start');

  await page.reload();
  assert.equal(await page.locator('#splash').isVisible(), false, 'never again');
  assert.deepEqual(page.errors, []);
});

test('a click closes the splash at once', async () => {
  const page = await app.newPage({ clock: NOW, paused: true });
  await page.clock.runFor(1000);
  await page.locator('#splash').dispatchEvent('click');
  assert.equal(await page.locator('#splash').getAttribute('class'), 'splash out');
  await page.clock.runFor(500);
  assert.equal(await page.locator('#splash').isVisible(), false);
  assert.equal((await stored(page)).settings.welcomed, true);
});

test('navigation by click and Ctrl+1 to 4 marks the page, remembers it and survives a reload', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([item({ title: 'Schnitt' })]) });
  const marked = () => page.locator('#nav button.on').getAttribute('data-p');
  await page.click('#nav [data-p="alle"]');
  assert.equal(await marked(), 'alle');
  for (const [key, p] of [['3', 'kalender'], ['4', 'einstellungen'], ['2', 'alle'], ['1', 'heute']]) {
    await page.keyboard.press(`Control+${key}`);
    assert.equal(await marked(), p);
  }
  await page.keyboard.press('Control+3');
  await waitStored(page, (d) => d.settings.view === 'kalender');
  // a switch from a text field too
  await page.keyboard.press('Control+n');
  await page.waitForSelector('.ov #dT:focus');
  await page.keyboard.press('Control+2');
  assert.equal(await marked(), 'kalender', 'no switch while a dialog is open');
  await page.keyboard.press('Escape');
  await page.click('#barStat');
  assert.equal(await marked(), 'heute');
  await page.keyboard.press('Control+Shift+N');
  assert.equal(await page.locator('.ov .hd').textContent(), 'Neue Frist');
  await page.keyboard.press('Escape');

  await page.click('#nav [data-p="kalender"]');
  await page.reload();
  assert.equal(await marked(), 'kalender');
  assert.deepEqual(page.errors, []);
});

test('a stored page name that is none of the four opens the today page', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([], { view: 'nirgends' }) });
  assert.equal(await page.locator('#nav button.on').getAttribute('data-p'), 'heute');
  await waitStored(page, (d) => d.settings.view === 'heute');
});

test('read-outs: red count in header, badge and title; done deadlines count nowhere', async () => {
  const items = [
    item({ due: '2026-12-01' }), item({ due: '2026-12-11' }), item({ due: '2026-12-11', done: 1 }),
    item({ due: '2026-12-13' }), item({ due: '2027-03-01' }),
  ];
  const page = await app.newPage({ clock: NOW, storage: seeded(items) });
  assert.equal(await page.title(), '(2) Ombrel Ruduziraz');
  assert.equal(await page.locator('#navCnt').textContent(), '2');
  assert.equal(await page.locator('#barStat').textContent(), '2 rot1 gelb1 grün');
  assert.equal(await page.locator('#barStat .lamp.pulse').count(), 1);
  assert.equal(await page.locator('#barStat .lamp.r.pulse').count(), 1);
});

test('no red deadline: badge hidden, plain title, no pulse', async () => {
  const page = await app.newPage({ clock: NOW, storage: seeded([item({ due: '2026-12-20' })]) });
  assert.equal(await page.title(), 'Ombrel Ruduziraz');
  assert.equal(await page.locator('#navCnt').isVisible(), false);
  assert.equal(await page.locator('#barStat .pulse').count(), 0);
});

test('stored text that is no document is kept under a second key and the user is told', async () => {
  const page = await app.newPage({ clock: NOW, paused: true, storage: { [KEY]: '{"items": [oops' } });
  await page.clock.runFor(3400); // the splash closes by itself and is gone half a second later
  await page.waitForSelector('#splash', { state: 'hidden' });
  assert.match(await toastText(page), /unlesbar – eine Kopie ist aufbewahrt/);
  const kept = await page.evaluate(() => localStorage.getItem('ombrel-deadlines-unlesbar'));
  assert.equal(kept, '{"items": [oops');
  const doc = await waitStored(page, (d) => Array.isArray(d.items));
  assert.deepEqual(doc.items, []);
});

test('local storage that cannot be read: the stored text stays untouched until a deadline changes', async () => {
  const text = seeded([item({ title: 'Bleibt' })])[KEY];
  const page = await app.newPage({
    clock: NOW,
    paused: true,
    storage: { [KEY]: text },
    init: () => {
      const get = Storage.prototype.getItem;
      window.readStored = (k) => get.call(localStorage, k);
      Storage.prototype.getItem = function (k) {
        if (this === localStorage) throw new DOMException('denied', 'SecurityError');
        return get.call(this, k);
      };
    },
  });
  await page.clock.runFor(3400); // the splash has closed; the start's delayed saves are due
  assert.equal(await page.locator('#splash').isVisible(), false);
  assert.equal(await toastText(page), 'Gespeicherte Daten sind unlesbar – sie bleiben unverändert, bis du eine Frist änderst.');
  const kept = () => page.evaluate((k) => window.readStored(k), KEY);
  assert.equal(await kept(), text);
  await page.evaluate(() => window.dispatchEvent(new PageTransitionEvent('pagehide')));
  assert.equal(await kept(), text, 'leaving the page writes nothing either');

  await page.keyboard.press('Control+n');
  await page.fill('#dT', 'Neu');
  await page.click('#dS');
  assert.deepEqual(JSON.parse(await kept()).items.map((x) => x.title), ['Neu'], 'a change of a deadline is stored');
});

test('a new day while open: the page follows within a minute', async () => {
  // a clock that stands still: the new day comes when the test says, not while the page loads
  const page = await app.newPage({ clock: '2026-12-11T23:59:30', paused: true, storage: seeded([item({ due: '2026-12-12' })]) });
  assert.equal(await page.title(), 'Ombrel Ruduziraz');
  await page.clock.runFor(61000);
  assert.equal(await page.title(), '(1) Ombrel Ruduziraz');
  assert.equal(await page.locator('#main .it.r .wh b').textContent(), 'Heute');
});
