// The add-on script against the deadline page itself (shell/dist, made by the
// build): its look stays the page's own apart from the body's background, and
// its links to the maker's web site open once in the default browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { DIST, PAGE } from '../../../web/e2e/lib/browser.mjs';
import { startHarness, SETTINGS } from './lib/harness.mjs';

const built = existsSync(join(DIST, PAGE));
const storage = { 'ombrel-deadlines': JSON.stringify({ v: 1, items: [], settings: { welcomed: true } }) };

let h;
before(async () => { if (built) h = await startHarness({ root: DIST }); });
after(async () => { await h?.close(); });

async function openPage(options) {
  const session = await h.open(PAGE, { storage, ...options });
  await session.page.waitForSelector('#main .page');
  await session.afterTimers(800); // past the styling step's second window-frame pass
  return session;
}

// every computed style and the box of every element outside the head, in document order
const styles = (page) => page.evaluate(() => {
  const out = [];
  for (const el of [document.documentElement, ...document.querySelectorAll('*')]) {
    if (el.closest('head')) continue;
    const cs = getComputedStyle(el);
    const props = {};
    for (const p of cs) props[p] = cs.getPropertyValue(p);
    const r = el.getBoundingClientRect();
    props.box = [r.x, r.y, r.width, r.height].join(' ');
    out.push({ el: `${el.tagName}#${el.id}.${el.getAttribute('class') || ''}`, props });
  }
  return out;
});

test('the deadline page keeps its look and layout; only the body background changes', { skip: !built && 'shell/dist is not built' }, async () => {
  const [own, desk] = await Promise.all([openPage({ addon: false }), openPage()]);
  const [a, b] = await Promise.all([styles(own.page), styles(desk.page)]);
  assert.deepEqual(b.map((x) => x.el), a.map((x) => x.el), 'the same elements');
  const diffs = [];
  a.forEach((x, i) => {
    for (const p of Object.keys(x.props)) {
      if (x.props[p] !== b[i].props[p]) diffs.push([x.el, p, x.props[p], b[i].props[p]]);
    }
  });
  // the body's minimum height of a full window changes no box: the body fills it already
  const height = `${desk.page.viewportSize().height}px`;
  assert.deepEqual(diffs, [
    ['BODY#.', 'background-color', 'rgb(24, 24, 24)', 'rgb(28, 28, 30)'],
    ['BODY#.', 'min-block-size', '0px', height],
    ['BODY#.', 'min-height', '0px', height],
  ]);
  assert.deepEqual(desk.page.errors, []);
});

test("the deadline page's brand link and logo open the maker's web site once each", { skip: !built && 'shell/dist is not built' }, async () => {
  const { page, opens, settle } = await openPage();
  const before = page.url();
  await page.click('a.brand b');
  await settle();
  assert.deepEqual(opens(), [new URL(await page.getAttribute('a.brand', 'href')).href]);
  await page.click('#kal');
  await settle();
  assert.deepEqual(opens().slice(1), [SETTINGS.website]);
  assert.equal(page.url(), before);
  assert.equal(page.context().pages().length, 1);
});
