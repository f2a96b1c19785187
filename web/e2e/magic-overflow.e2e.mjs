// The main buttons' particle canvas reaches beyond its button, but never makes
// the box around it scrollable: the edit dialog, the briefing and the compact
// page area keep the same scroll extent with and without the canvases. And in
// the compact layout the toast shows just above the bottom tab bar.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';
import { NOW, item, seeded } from './lib/deadlines.mjs';

let app;
before(async () => { app = await openApp(); });
after(async () => { await app?.close(); });

const WIDE = { width: 1440, height: 900 };
const COMPACT = { width: 820, height: 900 };
const NARROW = { width: 390, height: 844 };

/** Scroll extents of `box` beyond its client size, with the canvases shown and with them taken out. */
function overflow(page, box) {
  return page.evaluate((sel) => {
    const el = document.querySelector(sel);
    const over = () => ({ x: el.scrollWidth - el.clientWidth, y: el.scrollHeight - el.clientHeight });
    const shown = over();
    const canvases = [...document.querySelectorAll('canvas.magic')];
    for (const c of canvases) c.style.display = 'none';
    const without = over();
    for (const c of canvases) c.style.display = '';
    return { shown, without, canvases: el.querySelectorAll('canvas.magic').length };
  }, box);
}

const openEdit = async (page) => {
  await page.click('#main .mbtn');
  await page.locator('.ov .dlg #dS canvas.magic').waitFor({ state: 'attached' });
};
const openBriefing = async (page) => {
  await page.locator('.ov .dlg.brief .mbtn canvas.magic').waitFor({ state: 'attached' });
};

const CASES = [
  { name: 'edit dialog', viewport: WIDE, open: openEdit, box: '.ov .dlg' },
  { name: 'edit dialog, compact', viewport: COMPACT, open: openEdit, box: '.ov .dlg' },
  { name: 'edit dialog, narrow', viewport: NARROW, open: openEdit, box: '.ov .dlg' },
  { name: 'briefing', viewport: WIDE, open: openBriefing, box: '.ov .dlg.brief', brief: true },
  { name: 'briefing, narrow', viewport: NARROW, open: openBriefing, box: '.ov .dlg.brief', brief: true },
  { name: 'today page area, compact', viewport: COMPACT, box: '#main' },
  { name: 'today page area, narrow', viewport: NARROW, box: '#main' },
  { name: 'all-deadlines page area, compact', viewport: COMPACT, box: '#main', view: 'alle' },
];

for (const c of CASES) {
  test(`the particle canvas makes nothing scroll: ${c.name}`, async () => {
    const settings = c.brief ? { brief: true, briefDay: '2026-12-10' } : { view: c.view || 'heute' };
    const page = await app.newPage({ clock: NOW, viewport: c.viewport, storage: seeded([item({ due: '2026-12-11' })], settings) });
    await page.locator('#main .mbtn canvas.magic').waitFor({ state: 'attached' });
    if (c.open) await c.open(page);
    const o = await overflow(page, c.box);
    assert.ok(o.canvases > 0, 'the box holds a main button with its canvas');
    assert.deepEqual(o.shown, o.without, 'the canvas adds nothing to the scroll extent');
    assert.ok(o.shown.x <= 0 && o.shown.y <= 0, `nothing to scroll: ${JSON.stringify(o.shown)}`);
    assert.deepEqual(page.errors, []);
  });
}

test('in the compact layout the toast shows just above the bottom tab bar; wide, 26 px above the bottom', async () => {
  for (const [viewport, check] of [
    [COMPACT, (t, nav) => t.bottom <= nav.top && nav.top - t.bottom <= 16],
    [NARROW, (t, nav) => t.bottom <= nav.top && nav.top - t.bottom <= 16],
    [WIDE, (t, _nav, vh) => Math.abs(vh - 26 - t.bottom) < 0.5],
  ]) {
    // the clock stands still: under load the toast's transition may outlast its hide timer
    const page = await app.newPage({ clock: NOW, paused: true, viewport, storage: seeded([item({ due: '2026-12-11' })]) });
    await page.locator('#main .it .ck').first().click();
    await page.locator('#toast.on').waitFor();
    // the toast's transition has settled when it stands where its rule puts it
    await page.waitForFunction(() => getComputedStyle(document.getElementById('toast')).opacity === '1');
    const [t, nav, vh] = await page.evaluate(() => [
      document.getElementById('toast').getBoundingClientRect().toJSON(),
      document.getElementById('nav').getBoundingClientRect().toJSON(),
      innerHeight,
    ]);
    assert.ok(check(t, nav, vh), `${viewport.width} px: toast ${t.top}–${t.bottom}, tab bar from ${nav.top}`);
  }
});
