// Button sparkles and logo flip in chromium: set-up once, one frame loop per
// button, loops that end with their button, reduced motion, the flip states.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, DIST } from './lib/browser.mjs';
import { serveFolder } from '../tools/static-server.mjs';
import { openFixture } from './lib/look-fixture.mjs';

// Counts requestAnimationFrame calls of the page (window.__raf) apart from
// the frames that pass (window.__frames), which are counted on the side.
function countFrames() {
  const raf = window.requestAnimationFrame.bind(window);
  window.__raf = 0;
  window.__frames = 0;
  window.requestAnimationFrame = (cb) => { window.__raf++; return raf(cb); };
  const tick = () => { window.__frames++; raf(tick); };
  raf(tick);
}

const BODY = '<div id="box"><button class="mbtn" id="b1">Neue Frist</button></div>'
  + '<span id="kal" class="kal"><span class="flip"><img class="face word" src="../assets/logo-word-white.png" alt="KARVELLON">'
  + '<img class="face mark" src="../assets/logo-mark-white.png" alt=""></span></span>';

let browser;
let server;
before(async () => { [browser, server] = await Promise.all([launchBrowser(), serveFolder(DIST)]); });
after(async () => { await browser.close(); await server.close(); });

/** Frame requests of the page while `n` frames pass. */
async function loopsPerFrame(page, n = 20) {
  const a = await page.evaluate(() => [window.__raf, window.__frames]);
  // polled by timer: polling by animation frame would count as requests
  await page.waitForFunction((f) => window.__frames >= f, a[1] + n, { polling: 20 });
  const b = await page.evaluate(() => [window.__raf, window.__frames]);
  return { requests: b[0] - a[0], frames: b[1] - a[1] };
}

test('applyMagic twice gives one canvas and one frame loop, placed around the button', async () => {
  const page = await openFixture(browser, server, BODY, { effects: true, init: countFrames });
  await page.evaluate(() => { window.fx.applyMagic(); window.fx.applyMagic(); window.fx.magic(document.getElementById('b1')); });
  // the canvas is measured with the next layout: two frames on, that has happened
  await loopsPerFrame(page, 2);
  const setup = await page.evaluate(() => {
    const b = document.getElementById('b1');
    const c = b.querySelector('canvas.magic');
    const br = b.getBoundingClientRect();
    const cr = c.getBoundingClientRect();
    return {
      canvases: b.querySelectorAll('canvas').length, first: b.firstChild === c,
      dx: [br.left - cr.left, cr.right - br.right], dy: [br.top - cr.top, cr.bottom - br.bottom],
      buffer: [c.width, c.height], css: [Math.floor(cr.width), Math.floor(cr.height)],
      z: getComputedStyle(c).zIndex, events: getComputedStyle(c).pointerEvents,
    };
  });
  assert.equal(setup.canvases, 1);
  assert.equal(setup.first, true);
  assert.deepEqual(setup.dx, [30, 30]);
  assert.deepEqual(setup.dy, [36, 36]);
  assert.deepEqual(setup.buffer, setup.css, 'device pixel ratio 1: one buffer pixel per CSS pixel');
  assert.equal(setup.z, '-1');
  assert.equal(setup.events, 'none');
  const { requests, frames } = await loopsPerFrame(page);
  assert.ok(Math.abs(requests - frames) <= 2, `one loop: ${requests} requests in ${frames} frames`);
  // sparks are drawn: some pixel of the canvas is no longer transparent
  await page.click('#b1');
  await loopsPerFrame(page, 3);
  const painted = await page.$eval('#b1 canvas', (c) => c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v, i) => i % 4 === 3 && v > 0));
  assert.equal(painted, true);
  await page.context().close();
});

test('no frame is requested once the button has left the page', async () => {
  const page = await openFixture(browser, server, BODY, { effects: true, init: countFrames });
  await page.evaluate(() => window.fx.applyMagic());
  assert.ok((await loopsPerFrame(page)).requests > 0);
  // a render replaces the buttons: the old loop ends, the new button gets its own
  await page.evaluate(() => { document.getElementById('box').innerHTML = ''; });
  await loopsPerFrame(page, 2);
  assert.equal((await loopsPerFrame(page)).requests, 0);
  await page.evaluate(() => { document.getElementById('box').innerHTML = '<button class="mbtn">Speichern</button>'; window.fx.applyMagic(); });
  const again = await loopsPerFrame(page);
  assert.ok(Math.abs(again.requests - again.frames) <= 2, `one new loop: ${again.requests}/${again.frames}`);
  await page.context().close();
});

test('with reduced motion at start the canvas stays empty and no loop runs', async () => {
  const page = await openFixture(browser, server, BODY, { effects: true, init: countFrames, reducedMotion: 'reduce' });
  await page.evaluate(() => window.fx.applyMagic());
  assert.equal(await page.evaluate(() => window.fx.REDUCE), true);
  await page.click('#b1');
  assert.equal((await loopsPerFrame(page)).requests, 0);
  const state = await page.$eval('#b1', (b) => {
    const c = b.querySelector('canvas.magic');
    return { canvases: b.querySelectorAll('canvas').length, painted: c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v) => v > 0) };
  });
  assert.deepEqual(state, { canvases: 1, painted: false });
  await page.context().close();
});

test('the logo turns forward on enter and back on leave', async () => {
  const page = await openFixture(browser, server, `<div style="padding:40px">${BODY}</div><div id="away" style="height:200px"></div>`, { effects: true });
  await page.evaluate(() => window.fx.bindLogo());
  const cls = () => page.$eval('#kal', (e) => e.className);
  await page.hover('#away');
  assert.equal(await cls(), 'kal', 'a leave without an enter changes nothing');
  const turned = () => page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
  await page.hover('#kal');
  assert.equal(await cls(), 'kal ka-spin');
  await turned();
  const faces = () => page.evaluate(() => ['.word', '.mark'].map((s) => getComputedStyle(document.querySelector(`#kal ${s}`)).opacity));
  assert.deepEqual(await faces(), ['0', '1'], 'after the turn the mark shows');
  await page.hover('#away');
  assert.equal(await cls(), 'kal ka-unspin');
  await turned();
  assert.deepEqual(await faces(), ['1', '0'], 'after the turn back the word shows');
  await page.hover('#kal');
  assert.equal(await cls(), 'kal ka-spin', 'an enter during or after the turn back turns forward');
  // under reduced motion the classes still change, but nothing turns and the word stays
  await page.emulateMedia({ reducedMotion: 'reduce' });
  const still = await page.evaluate(() => [getComputedStyle(document.querySelector('#kal .flip')).transform, getComputedStyle(document.querySelector('#kal .mark')).opacity]);
  assert.deepEqual(still, ['none', '0']);
  await page.context().close();
});

test('the zoom read-out shows the new zoom for 1.8 s in a wide window with a fine pointer', async () => {
  const page = await openFixture(browser, server, '<p>Seite</p>');
  // a paused clock: only runFor moves it, however slow the machine is
  // (paused an hour ahead, so that a slow machine never reaches that time before the pause)
  const t0 = Date.now();
  await page.clock.install({ time: t0 });
  await page.clock.pauseAt(t0 + 3600_000);
  // the window's outer width stays in screen pixels while the inner width follows the zoom
  await page.evaluate(() => {
    window.__w = { outer: 1440, inner: 1440 };
    Object.defineProperty(window, 'outerWidth', { get: () => window.__w.outer });
    Object.defineProperty(window, 'innerWidth', { get: () => window.__w.inner });
  });
  await page.addScriptTag({ url: '/assets/ka-zoomhud.js' });
  const zoomTo = (inner, outer = 1440) => page.evaluate(([i, o]) => {
    window.__w = { outer: o, inner: i };
    window.dispatchEvent(new Event('resize'));
    const pill = document.querySelector('[aria-live]');
    return pill && { text: pill.innerText.replace(/\s+/g, ' '), shown: pill.style.opacity === '1' };
  }, [inner, outer]);
  assert.equal(await zoomTo(1440), null, 'no change, no pill');
  assert.deepEqual(await zoomTo(1200), { text: '120 % größer', shown: true });
  await page.clock.runFor(1700);
  assert.equal((await zoomTo(1200)).shown, true, 'the same zoom again changes nothing');
  await page.clock.runFor(200);
  assert.equal((await zoomTo(1200)).shown, false, 'gone after 1.8 s');
  assert.deepEqual(await zoomTo(1600), { text: '90 % kleiner', shown: true });
  assert.deepEqual(await zoomTo(1440), { text: '100 % Standard', shown: true });
  await page.clock.runFor(2000);
  assert.equal((await zoomTo(800, 800)).shown, false, 'a window of at most 900 px shows nothing');
  await page.context().close();
});
