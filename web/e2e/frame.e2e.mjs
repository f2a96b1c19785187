// The frame's toast and its return to the page.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';
import { NOW, item, seeded, stored, toastText } from './lib/deadlines.mjs';

let app;
before(async () => { app = await openApp(); });
after(async () => { await app.close(); });

test('a later toast replaces an undo toast: its undo is gone, and it hides after 2.2 s', async () => {
  const it = item({ due: '2026-12-12' });
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([it]) });
  const toast = page.locator('#toast');
  await page.click(`[data-done="${it.id}"]`);
  assert.equal(await toast.getAttribute('class'), 'toast act on');
  assert.equal(await page.locator('#toast button').isVisible(), true);
  await page.clock.runFor(1000);
  await page.keyboard.press('Control+n');
  await page.fill('#dT', 'Neu');
  await page.click('#dS');
  assert.equal(await toastText(page), 'Angelegt · Mo, 14.12.');
  assert.equal(await toast.getAttribute('class'), 'toast on');
  assert.equal(await page.locator('#toast button').isVisible(), false);
  await page.clock.runFor(2199);
  assert.equal(await toast.getAttribute('class'), 'toast on');
  await page.clock.runFor(1);
  assert.equal(await toast.getAttribute('class'), 'toast');
  assert.equal((await stored(page)).items[0].done, true, 'the older undo was never run');
});

test('an undo toast hides after 4.5 s', async () => {
  const it = item({ due: '2026-12-12' });
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([it]) });
  await page.click(`[data-del="${it.id}"]`);
  await page.clock.runFor(4499);
  assert.match(await page.locator('#toast').getAttribute('class'), /\bon\b/);
  await page.clock.runFor(1);
  assert.doesNotMatch(await page.locator('#toast').getAttribute('class'), /\bon\b/);
});

test('back on the page: read-outs refreshed; the page area is rebuilt only without a dialog', async () => {
  const it = item({ due: '2026-12-12' });
  const page = await app.newPage({ clock: '2026-12-11T23:59:00', paused: true, storage: seeded([it]) });
  const visible = () => page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  const mark = () => page.evaluate(() => { document.querySelector('#main .page').dataset.old = '1'; });
  const rebuilt = () => page.evaluate(() => !document.querySelector('#main .page').dataset.old);
  await mark();
  await page.clock.setSystemTime(new Date('2026-12-12T00:00:30'));
  await page.keyboard.press('Control+n');
  await visible();
  assert.equal(await page.title(), '(1) Ombrel Ruduziraz');
  assert.equal(await rebuilt(), false);
  assert.equal(await page.locator('.ov').count(), 1);
  await page.keyboard.press('Escape');
  await visible();
  assert.equal(await rebuilt(), true);
  assert.equal(await page.locator('#main .it.r .wh b').textContent(), 'Heute');
});

test('a briefing over a half-filled edit dialog: Escape closes the briefing only', async () => {
  const it = item({ due: '2026-12-11' });
  const page = await app.newPage({ clock: NOW, paused: true, storage: seeded([it], { brief: true, briefDay: '2026-12-11' }) });
  await page.keyboard.press('Control+n');
  await page.fill('#dT', 'halb ausgefüllt');
  await page.clock.setSystemTime(new Date('2026-12-12T08:00:00'));
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  assert.equal(await page.locator('.ov').count(), 2);
  assert.equal(await page.locator('.ov').last().locator('.dlg.brief').count(), 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.ov').count(), 1);
  assert.equal(await page.inputValue('#dT'), 'halb ausgefüllt');
});
