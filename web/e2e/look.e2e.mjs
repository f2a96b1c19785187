// The style sheet in chromium: what breaks silently when a rule is wrong.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, DIST } from './lib/browser.mjs';
import { serveFolder } from '../tools/static-server.mjs';
import { openFixture } from './lib/look-fixture.mjs';

const icon = '<svg viewBox="0 0 24 24"><path d="M12 5v14M5 12h14"/></svg>';
const LONG = 'Imagefilm Musterkunde – Rohschnitt mit Farbkorrektur, Tonmischung, Untertiteln und drei Fassungen für Social Media, Kino, Messe und Intranet samt Abnahme beim Kunden vor Ort';

function row(id, lvl, title) {
  return `<div class="it ${lvl}" id="${id}"><button class="ck" data-done="${id}">${icon}</button>`
    + `<div class="mn" data-edit="${id}"><b>${title}</b><small><span class="tag">Abgabe</span><i>Musterkunde GmbH</i> · ${title}</small></div>`
    + '<div class="wh"><b>heute</b><small>Fr, 11. Dez.</small></div>'
    + `<div class="acts"><button class="ib">${icon}</button><button class="ib del">${icon}</button></div></div>`;
}

const cells = [LONG, 'Dreh', '', '', '', '', ''].map((t, i) =>
  `<div class="dc" data-day="2026-12-0${i + 1}"><span class="dn">${i + 1}</span>${t ? `<div class="ev ${i ? 'g' : 'r'}">${t}</div>` : ''}</div>`).join('');

const FRAME = `<div class="glow"><i class="g1"></i><i class="g2"></i></div>
<div id="app" class="app"><header id="bar" class="bar">
 <a class="brand" href="#"><span id="kal" class="kal"><span class="flip"><img class="face word" src="../assets/logo-word-white.png" alt="KARVELLON"><img class="face mark" src="../assets/logo-mark-white.png" alt=""></span></span><span class="sep"></span><b><em>Ombrel</em> Ruduziraz</b></a>
 <div id="barStat" class="stat"><span><i class="lamp r pulse"></i>2<em class="txt" style="font-style:normal"> rot</em></span><span><i class="lamp y"></i>1<em class="txt" style="font-style:normal"> gelb</em></span></div>
</header><div class="body">
 <nav id="nav"><div class="lab">Fristen</div><button data-p="heute" class="on">${icon}Heute<span id="navCnt" class="cnt" hidden>0</span></button><button data-p="alle">${icon}Alle Fristen</button><div class="foot">Version 1.0.0</div></nav>
 <main id="main"><div class="page">
  <div class="card sec"><div class="ch r"><span class="k">Überfällig</span><span class="n">2</span></div>${row('long', 'r', LONG)}${row('short', 'y', 'Feedback')}</div>
  <div class="card"><div class="cal">${['Mo', 'Di', 'Mi', 'Do', 'Fr', 'Sa', 'So'].map((d) => `<div class="wd">${d}</div>`).join('')}${cells}</div></div>
  <div class="filters"><input class="in q" id="q"></div>
  <div class="card"><div class="srow"><div class="d">Warnfenster<small>Tage</small></div><button class="sw on" id="sw"></button></div></div>
  <div class="brief"><div class="lamps"><div class="r"><span><i class="lamp r"></i>Rot</span><b>2</b></div></div></div>
 </div></main>
</div></div>
<div id="splash" class="splash" hidden><div class="k">HERZLICH WILLKOMMEN</div><div class="pg"><i></i></div></div>
<div id="toast" class="toast"><span>Gespeichert</span><button hidden>Rückgängig</button></div>
<input id="impFile" type="file" hidden>`;

let browser;
let server;
before(async () => { [browser, server] = await Promise.all([launchBrowser(), serveFolder(DIST)]); });
after(async () => { await browser.close(); await server.close(); });

const style = (page, sel, prop, pseudo = null) =>
  page.$eval(sel, (el, [p, ps]) => getComputedStyle(el, ps).getPropertyValue(p), [prop, pseudo]);

test('the hidden attribute wins over every display a component sets', async () => {
  const page = await openFixture(browser, server, FRAME);
  for (const sel of ['#navCnt', '#splash', '#toast button', '#impFile']) {
    assert.equal(await style(page, sel, 'display'), 'none', sel);
  }
  // the same elements without the attribute do show, so the rule is what hides them
  await page.evaluate(() => document.querySelectorAll('[hidden]').forEach((e) => e.removeAttribute('hidden')));
  assert.equal(await style(page, '#navCnt', 'display'), 'flex'); // inline-flex, blockified in the flex row
  assert.equal(await style(page, '#splash', 'display'), 'flex');
  await page.context().close();
});

test('the compact layout applies at 820 px and not at 821 px', async () => {
  const cases = [
    { width: 820, cols: 1, nav: 'row', order: '2', brand: 'none', words: 'none', ev: '0px', sw: 'wrap' },
    { width: 821, cols: 2, nav: 'column', order: '0', brand: 'block', words: 'block', ev: '10.5px', sw: 'nowrap' },
  ];
  for (const c of cases) {
    const page = await openFixture(browser, server, FRAME, { viewport: { width: c.width, height: 900 } });
    const cols = (await style(page, '.body', 'grid-template-columns')).split(' ').length;
    assert.equal(cols, c.cols, `${c.width}: columns`);
    assert.equal(await style(page, 'nav', 'flex-direction'), c.nav, `${c.width}: nav`);
    assert.equal(await style(page, 'nav', 'order'), c.order, `${c.width}: nav order`);
    assert.equal(await style(page, '.brand b', 'display'), c.brand, `${c.width}: product name`);
    assert.equal(await style(page, '.bar .stat .txt', 'display'), c.words, `${c.width}: lamp words`);
    assert.equal(await style(page, '.cal .ev', 'font-size'), c.ev, `${c.width}: event text`);
    assert.equal(await style(page, '.srow', 'flex-wrap'), c.sw, `${c.width}: setting rows`);
    if (c.width === 820) {
      // calendar events become 5 px bars in their level colour
      assert.equal(await style(page, '.cal .ev', 'height'), '5px');
      assert.equal(await style(page, '.cal .ev.r', 'background-color'), 'rgb(255, 107, 107)');
    }
    await page.context().close();
  }
});

test('reduced motion stops animations and transitions of elements at once', async () => {
  const page = await openFixture(browser, server, FRAME);
  await page.evaluate(() => document.getElementById('splash').removeAttribute('hidden'));
  assert.equal(await style(page, '.lamp.r.pulse', 'animation-name'), 'rp');
  assert.equal(await style(page, '.splash .pg i', 'animation-name'), 'pg');
  assert.equal(await style(page, '.toast', 'transition-duration'), '0.3s');
  // the preference switched on while the page is open takes effect at once
  await page.emulateMedia({ reducedMotion: 'reduce' });
  assert.equal(await style(page, '.lamp.r.pulse', 'animation-name'), 'none');
  assert.equal(await style(page, '.splash .pg i', 'animation-name'), 'none');
  assert.equal(await style(page, '.toast', 'transition-duration'), '0s');
  assert.equal(await style(page, '#sw', 'transition-duration'), '0s');
  // generated boxes keep theirs: the switch knob still slides
  assert.equal(await style(page, '#sw', 'transition-duration', '::after'), '0.2s');
  // the progress bar stays empty
  assert.equal(await page.$eval('.splash .pg i', (e) => e.getBoundingClientRect().width), 0);
  await page.context().close();
});

test('both weights of the display face load from inline data without a request', async () => {
  const page = await openFixture(browser, server, `<p style="font-family:Benzin">Überfällig – „Rohschnitt“ · …</p>
    <p style="font-family:Benzin;font-weight:800">ÄÖÜ äöü ß</p>`);
  const faces = await page.evaluate(async () => {
    await document.fonts.ready;
    const out = [];
    for (const w of ['400', '800']) {
      const loaded = await document.fonts.load(`${w} 20px Benzin`, 'Überfällig – „“ · … ß');
      out.push(loaded.map((f) => `${f.family}/${f.weight}/${f.status}`).join());
    }
    return out;
  });
  assert.deepEqual(faces, ['Benzin/400/loaded', 'Benzin/800/loaded']);
  const fontRequests = page.requests.filter((u) => !u.startsWith('data:') && /woff|benzin/i.test(u));
  assert.deepEqual(fontRequests, []);
  await page.context().close();
});

test('long titles and events end in an ellipsis without moving other columns', async () => {
  for (const width of [1440, 800]) {
    const page = await openFixture(browser, server, FRAME, { viewport: { width, height: 900 } });
    const geo = await page.evaluate(() => {
      const box = (sel) => document.querySelector(sel).getBoundingClientRect();
      const b = document.querySelector('#long .mn b');
      return {
        cut: b.scrollWidth > b.clientWidth,
        lines: Math.round(b.getBoundingClientRect().height / parseFloat(getComputedStyle(b).lineHeight)),
        overflow: getComputedStyle(b).textOverflow,
        meta: getComputedStyle(document.querySelector('#long .mn small')).textOverflow,
        whLong: box('#long .wh').right, whShort: box('#short .wh').right,
        ckLong: box('#long .ck').left, ckShort: box('#short .ck').left,
        rowRight: box('#long').right, cardRight: box('.sec').right,
        cells: [...document.querySelectorAll('.cal .dc')].map((c) => Math.round(c.getBoundingClientRect().width)),
        ev: getComputedStyle(document.querySelector('.cal .ev')).textOverflow,
      };
    });
    assert.equal(geo.cut, true, `${width}: title is cut`);
    assert.equal(geo.lines, 1, `${width}: one line`);
    assert.equal(geo.overflow, 'ellipsis');
    assert.equal(geo.meta, 'ellipsis');
    assert.equal(geo.ev, 'ellipsis');
    assert.equal(geo.whLong, geo.whShort, `${width}: due column stays`);
    assert.equal(geo.ckLong, geo.ckShort);
    assert.ok(geo.rowRight <= geo.cardRight, `${width}: row stays inside its card`);
    assert.equal(new Set(geo.cells).size, 1, `${width}: calendar columns keep equal widths`);
    await page.context().close();
  }
});

test('the deadline page itself carries its fonts and logos inline', async () => {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  const page = await context.newPage();
  const requests = [];
  page.on('request', (r) => requests.push(new URL(r.url()).pathname));
  await page.goto(`${server.url}/ombrel-deadlines/index.html`);
  const state = await page.evaluate(async () => {
    await document.fonts.ready;
    const weights = [];
    for (const w of ['400', '800']) {
      const faces = await document.fonts.load(`${w} 16px Benzin`, 'Überfällig');
      weights.push(faces.map((f) => f.status).join());
    }
    const logos = [...document.querySelectorAll('#kal img, #splash img')].map((i) => i.src.slice(0, 22));
    return { weights, logos };
  });
  assert.deepEqual(state.weights, ['loaded', 'loaded']);
  assert.ok(state.logos.length >= 3);
  for (const src of state.logos) assert.equal(src, 'data:image/png;base64,');
  assert.deepEqual(requests.filter((p) => /\.woff|logo-/.test(p)), []);
  await context.close();
});
