// The styling step: style rules, chip relabelling, text fixer, window frame,
// flip logo and the one-player rule for audio and video.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, htmlPage } from './lib/harness.mjs';

let h;
before(async () => { h = await startHarness(); });
after(async () => { await h?.close(); });

const esc = (t) => t.replace(/&/g, '&amp;').replace(/</g, '&lt;');

test('style rules: the desktop window look, and the flip of a page with its own logo', async () => {
  const html = htmlPage(
    `<div class="win" id="win"><div class="tb"><span class="l" id="l">web</span></div><div class="body" id="wb">x</div></div>
     <a class="back" id="back">zurück</a><span class="ka-wa" id="kawa">wa</span>
     <span id="kal" class="kal"><span class="flip" id="flip"><img class="face word" id="word" src="/logo-word-white.svg" height="20"><img class="face mark" id="mark" src="/logo-mark-white.svg" height="10"></span></span>`,
    `<style>
       body{margin:0;padding:24px;background:#181818 url(/logo-mark-white.svg);display:grid}
       .win{max-width:900px;width:80%;border-radius:14px;box-shadow:0 8px 30px #000;display:block}
       .kal .face{width:50px;max-width:10px}
     </style>`);
  const { page } = await h.open('/style.html', { html });
  const look = await page.evaluate(() => {
    const cs = (id) => getComputedStyle(document.getElementById(id));
    const body = getComputedStyle(document.body);
    return {
      body: [body.backgroundColor, body.backgroundImage, body.paddingTop, body.display],
      bodyMinHeight: body.minHeight === `${innerHeight}px`,
      win: [cs('win').width === `${document.body.clientWidth}px`, cs('win').maxWidth, cs('win').borderTopLeftRadius, cs('win').boxShadow, cs('win').display, cs('win').flexDirection],
      body1: cs('wb').flexGrow,
      hidden: ['l', 'back', 'kawa'].map((id) => cs(id).display),
      kal: [cs('kal').cursor, cs('kal').display, cs('kal').perspective, cs('kal').verticalAlign],
      flip: [cs('flip').display, cs('flip').transformStyle],
      faces: [parseFloat(cs('word').width) > 90, cs('word').maxWidth, cs('mark').opacity, cs('mark').gridRowStart],
    };
  });
  assert.deepEqual(look, {
    body: ['rgb(28, 28, 30)', 'none', '0px', 'block'],
    bodyMinHeight: true,
    win: [true, 'none', '0px', 'none', 'flex', 'column'],
    body1: '1',
    hidden: ['none', 'none', 'none'],
    kal: ['pointer', 'inline-block', '700px', 'middle'],
    flip: ['grid', 'preserve-3d'],
    faces: [true, 'none', '0', '1'],
  });
  // the flip animations follow the page's ka-spin / ka-unspin classes
  const anims = await page.evaluate(() => {
    const names = () => ['flip', 'word', 'mark'].map((id) => getComputedStyle(document.getElementById(id)).animationName);
    const kal = document.getElementById('kal');
    kal.classList.add('ka-spin');
    const spin = names();
    kal.classList.replace('ka-spin', 'ka-unspin');
    return [spin, names()];
  });
  assert.deepEqual(anims, [['kaspin', 'kahideA', 'kashowA'], ['kaspinBack', 'kashowB', 'kahideB']]);
});

// text → the text after the fixer
const TEXTS = [
  ['Webversion: 1.0', '1.0'],
  ['Webversion.   Neu', 'Neu'],
  ['Webversion 1.0', 'Webversion 1.0'],
  ['Browser · 1.0.1', 'Windows · 1.0.0'],
  ['  macOS · 2.3 \n', '  Windows · 1.0.0 \n'],
  ['Web · 1.2.3.4', 'Web · 1.2.3.4'],
  ['Webversion: Browser · 1.0', 'Windows · 1.0.0'],
  ['Version 1.0', 'Version 1.0.0'],
  ['Version 1.0.1 ist da', 'Version 1.0.0 ist da'],
  ['Version 1.0.2', 'Version 1.0.2'],
  ['Version 1.0.1.5', 'Version 1.0.1.5'],
  ['Version 1.01', 'Version 1.01'],
  ['Version 2.4 · Web', 'Version 2.4 · Windows'],
  ['Version 1.0.1 · Browser!', 'Version 1.0.0 · Windows!'],
  ['Version 2.4 · Webseite', 'Version 2.4 · Webseite'],
  ['Läuft in diesem Browser.', 'Läuft auf diesem PC.'],
  ['Speichert in deinem Browser', 'Speichert auf diesem PC'],
  ['Öffne es im Browser', 'Öffne es in der App'],
  ['Fehler (Internet oder Browser blockiert die Anfrage)', 'Fehler (bitte Internet prüfen)'],
  ['Bitte neu laden und Chrome oder Safari nutzen.', 'Bitte neu laden.'],
  ['Für Web · Windows · macOS', 'Für Web · Windows'],
  ['Für Linux · macOS · Windows', 'Für Linux · Windows'],
  ['Browser-Version 3', 'Windows-Version 3'],
  ['Fertig. Die Mac-App kommt bald. Danke.', 'Fertig. Danke.'],
  [' Die Mac-App ohne Punkt', ' Die Mac-App ohne Punkt'],
  ['Alles gut. Hol dir die Mac-App! Weiter?', 'Alles gut. Weiter?'],
  ['Eins.\nZwei mit Mac-App.\nDrei.', 'Eins.\nDrei.'],
  ['Die Mac-App\nkommt.', 'Die Mac-App\nkommt.'],
];

test('text fixer: on the loaded page and on every subtree added later', async () => {
  const body = TEXTS.map(([from], i) => `<div id="c${i}">${esc(from)}</div>`).join('') +
    '<p id="host"></p><p id="later">unverändert</p>';
  const { page } = await h.open('/texts.html', { html: htmlPage(body) });
  const loaded = await page.evaluate((n) => Array.from({ length: n }, (_, i) => document.getElementById(`c${i}`).textContent), TEXTS.length);
  assert.deepEqual(loaded, TEXTS.map(([, to]) => to));

  const added = await page.evaluate(async (texts) => {
    let writes = 0;
    new MutationObserver((r) => { writes += r.length; }).observe(document.body, { characterData: true, subtree: true });
    const out = texts.map((t) => {
      const d = document.createElement('div');
      d.innerHTML = '<span></span>';
      d.firstChild.textContent = t;
      document.body.appendChild(d);
      return d;
    });
    const node = document.getElementById('host').appendChild(document.createTextNode('Webversion: 2.0'));
    const untouched = document.createElement('b');
    untouched.textContent = 'Version 1.0.0 steht schon richtig';
    document.body.appendChild(untouched);
    await new Promise((ok) => setTimeout(ok, 0));
    const before = writes;
    document.getElementById('later').firstChild.data = 'Webversion: 3'; // changes of existing text are not watched
    await new Promise((ok) => setTimeout(ok, 0));
    return {
      texts: out.map((d) => d.textContent),
      textNode: node.data,
      writes: before,
      later: document.getElementById('later').textContent,
    };
  }, TEXTS.map(([from]) => from));
  assert.deepEqual(added.texts, TEXTS.map(([, to]) => to));
  assert.equal(added.textNode, '2.0');
  // one write per changed text (and the added text node); texts that stay the same are not written
  assert.equal(added.writes, TEXTS.filter(([from, to]) => from !== to).length + 1);
  assert.equal(added.later, 'Webversion: 3');
});

test('chips of class chip and b that name the web version are relabelled, once, at load', async () => {
  const body = '<span class="chip b" id="a">Webversion 2 Beta</span><span class="chip" id="b">Webversion 2</span><span class="chip b" id="c">Neu</span>';
  const { page } = await h.open('/chips.html', { html: htmlPage(body) });
  const r = await page.evaluate(async () => {
    const late = document.createElement('span');
    late.className = 'chip b';
    late.textContent = 'Webversion 2';
    document.body.appendChild(late);
    await new Promise((ok) => setTimeout(ok, 0));
    return ['a', 'b', 'c'].map((id) => document.getElementById(id).textContent).concat(late.textContent);
  });
  assert.deepEqual(r, ['Windows · 1.0.0', 'Webversion 2', 'Neu', 'Webversion 2']);
});

test('window frame: a drawn frame with window controls is flattened, now and 600 ms later', async () => {
  const dot = (c, w = 12) => `<i style="display:inline-block;width:${w}px;height:12px;background:${c}"></i>`;
  const body = `
    <div id="outer" style="width:1000px">
      <div id="frame" style="width:900px;max-width:900px;margin:40px auto;border-radius:12px;box-shadow:0 0 20px #000">
        <div id="bar">${dot('#FF5F57')}${dot('#febc2e')}${dot('#28c840')}</div>
        <div id="card" style="width:300px;border-radius:8px">Inhalt</div>
      </div>
    </div>
    <div id="busy">${dot('#ff5f57')}<i></i><i></i><i></i><i></i></div>
    <div id="wide">${dot('#ff5f57', 20)}</div>
    <script>
      setTimeout(() => document.body.insertAdjacentHTML('beforeend',
        '<div id="late" style="width:800px;border-radius:9px"><div id="lbar">${dot('#ff5f57').replace(/"/g, '\\"')}</div></div>'), 200);
    </script>`;
  const head = '<style>body{padding:30px;margin:20px}</style>';
  const { page } = await h.open('/frame.html', { html: htmlPage(body, head), clock: true });
  const read = () => page.evaluate(() => {
    const cs = (id) => document.getElementById(id) && getComputedStyle(document.getElementById(id));
    return {
      bar: cs('bar').display,
      frame: [cs('frame').borderTopLeftRadius, cs('frame').boxShadow, cs('frame').maxWidth, cs('frame').width === cs('outer').width, cs('frame').marginTop],
      outer: cs('outer').width,
      card: cs('card').borderTopLeftRadius,
      busy: cs('busy').display,
      wide: cs('wide').display,
      body: [getComputedStyle(document.body).paddingTop, getComputedStyle(document.body).marginTop],
      late: cs('late') && [cs('lbar').display, cs('late').borderTopLeftRadius],
    };
  });
  await page.clock.runFor(300);
  const first = await read();
  assert.deepEqual(first, {
    bar: 'none',
    frame: ['0px', 'none', 'none', true, '0px'],
    outer: '1000px',
    card: '8px',
    busy: 'block',
    wide: 'block',
    body: ['0px', '0px'],
    late: ['block', '9px'],
  });
  await page.clock.runFor(400);
  assert.deepEqual((await read()).late, ['none', '0px']);
});

test('flip logo: the first word logo at the top gets a flip of its own', async () => {
  const word = (id, src, style = '') => `<img id="${id}" src="${src}" height="20" style="${style}">`;
  const narrow = 'data:image/svg+xml,' + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"/>');
  const wide = 'data:image/svg+xml,' + encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" width="400" height="81"/>');
  const body = `
    <footer>${word('foot', '/logo-word-white.svg')}</footer>
    <div class="f">${word('inF', '/logo-word-white.svg')}</div>
    ${word('gone', '/logo-word-white.svg', 'display:none')}
    ${word('narrow', narrow)}
    ${word('photo', '/photo.png')}
    ${word('low', '/logo-word-white.svg', 'position:absolute;top:400px')}
    <header id="hd" style="position:absolute;top:100px">${word('good', '/logo-word-white.svg?v=logo-word-white')}</header>`;
  const { page } = await h.open('/logo.html', { html: htmlPage(body) });
  const r = await page.evaluate(() => {
    const kal = document.querySelectorAll('.kal');
    const good = document.getElementById('good');
    const mark = good.nextElementSibling;
    return {
      count: kal.length,
      place: kal[0].parentElement.id,
      tree: [...kal[0].children].map((c) => c.className).concat([...kal[0].firstChild.children].map((c) => c.className)),
      word: [good.id, good.style.height],
      mark: [mark.getAttribute('src'), mark.alt, mark.style.height],
    };
  });
  assert.deepEqual(r, {
    count: 1,
    place: 'hd',
    tree: ['flip', 'face word', 'face mark'],
    word: ['good', '20px'],
    mark: ['/logo-mark-white.svg?v=logo-word-white', '', '14.4px'],
  });
  await page.hover('.kal');
  assert.equal(await page.getAttribute('.kal', 'class'), 'kal ka-spin');
  await page.mouse.move(700, 700);
  assert.equal(await page.getAttribute('.kal', 'class'), 'kal ka-unspin');
  await page.hover('.kal');
  assert.equal(await page.getAttribute('.kal', 'class'), 'kal ka-spin');

  const { page: page2 } = await h.open('/logo2.html', { html: htmlPage(word('d', wide, 'height:30px;width:auto')) });
  // a logo known by its shape only is found once the image has its size, at the latest on a retry
  await page2.waitForSelector('.kal img.mark', { state: 'attached' });
  assert.deepEqual(await page2.evaluate(() => [...document.querySelectorAll('.kal img')].map((i) => i.getAttribute('src'))),
    [wide, '/assets/logo-mark-white.png']);
});

test('flip logo: tried again at 800 ms, 2.5 s and 300 ms after every click', async () => {
  const { page } = await h.open('/blank.html', { clock: true });
  await page.clock.runFor(3000);
  await page.evaluate(() => document.body.insertAdjacentHTML('afterbegin', '<img id="w" src="/logo-word-white.svg" height="20">'));
  await page.waitForFunction(() => document.getElementById('w').complete);
  await page.clock.runFor(1000);
  assert.equal(await page.locator('.kal').count(), 0);
  await page.click('p');
  await page.clock.runFor(299);
  assert.equal(await page.locator('.kal').count(), 0);
  await page.clock.runFor(2);
  assert.equal(await page.locator('.kal #w').count(), 1);
});

test('only one audio or video element plays at a time', async () => {
  // one second of silence as an 8 kHz, 8-bit mono WAV file
  const n = 8000;
  const wav = Buffer.alloc(44 + n, 128);
  wav.write('RIFF', 0); wav.writeUInt32LE(36 + n, 4); wav.write('WAVEfmt ', 8);
  wav.writeUInt32LE(16, 16); wav.writeUInt16LE(1, 20); wav.writeUInt16LE(1, 22);
  wav.writeUInt32LE(8000, 24); wav.writeUInt32LE(8000, 28); wav.writeUInt16LE(1, 32); wav.writeUInt16LE(8, 34);
  wav.write('data', 36); wav.writeUInt32LE(n, 40);
  const src = `data:audio/wav;base64,${wav.toString('base64')}`;
  const body = `<audio id="a" muted loop src="${src}"></audio><video id="v" muted loop src="${src}"></video><audio id="b" muted loop src="${src}"></audio>`;
  const { page } = await h.open('/media.html', { html: htmlPage(body) });
  const states = await page.evaluate(async () => {
    const el = (id) => document.getElementById(id);
    const paused = () => ['a', 'v', 'b'].map((id) => el(id).paused);
    const out = [];
    for (const id of ['a', 'v', 'b']) {
      el(id).muted = true;
      await el(id).play();
      out.push(paused());
    }
    return out;
  });
  assert.deepEqual(states, [[false, true, true], [true, false, true], [true, true, false]]);
});
