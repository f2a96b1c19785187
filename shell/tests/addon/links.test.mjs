// External addresses leave through the link opener: links, window.open, the logo.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, htmlPage, SCRIPT, SETTINGS } from './lib/harness.mjs';

let h;
before(async () => { h = await startHarness(); });
after(async () => { await h?.close(); });

// id, href, further attributes, every address opened in total (by the script
// or, for what it leaves alone, by the link opener's own click handler)
const LINKS = [
  ['ext', 'https://example.org/a?b=1#c', '', ['https://example.org/a?b=1#c']],
  ['upper', 'HTTP://Example.ORG:80/x/../y', '', ['http://example.org/y']],
  ['protoRel', '//example.org/p', '', ['http://example.org/p']],
  ['ip', 'http://127.0.0.1:9/z', '', ['http://127.0.0.1:9/z']],
  ['localhostLike', 'https://mylocalhost/x', '', ['https://mylocalhost/x']],
  ['blank', 'https://example.org/blank', 'target="_blank"', ['https://example.org/blank']],
  ['localhost', 'http://localhost:9/z', '', []],
  ['sublocal', 'https://app.localhost/z', '', []],
  ['own', '/other.html', '', []],
  ['mailto', 'mailto:a@example.org', '', []],
  ['tel', 'tel:+4930123', '', []],
  ['mailtoBlank', 'mailto:a@example.org', 'target="_blank"', ['mailto:a@example.org']],
  ['download', 'https://example.org/f.json', 'download', []],
  ['unparsable', 'http://[::1', '', []],
];

const linksPage = htmlPage(
  LINKS.map(([id, href, attrs]) => `<p><a id="${id}" href="${href}" ${attrs}><span>${id}</span></a></p>`).join('\n') +
    // records whether the click was prevented, then keeps the page where it is
    `<script>
      window.__stopNav = true;
      document.addEventListener('click', (e) => { window.__prevented = e.defaultPrevented; });
      window.addEventListener('click', (e) => { if (window.__stopNav) e.preventDefault(); });
    </script>`);

const brandPage = (head = '') => htmlPage(
  `<header><a id="brand" class="brand" href="https://example.org/brand-link" target="_blank" rel="noopener" data-ext>
     <span id="kal" class="kal"><span class="flip"><img class="face word" src="/logo-word-white.svg" alt="LOGO" height="20"><img class="face mark" src="/logo-mark-white.svg" alt="" height="10"></span></span>
     <b id="name">Ombrel Ruduziraz</b></a></header>`, head);

test('link clicks: external addresses are opened once by the script, everything else is left alone', async () => {
  const { page, calls, opens, settle } = await h.open('/links.html', { html: linksPage });
  for (const [id, , , expected] of LINKS) {
    calls.length = 0;
    await page.click(`#${id} span`);
    await settle();
    assert.deepEqual(opens(), expected, id);
    const byScript = expected.length > 0 && !id.startsWith('mailto');
    assert.equal(await page.evaluate(() => window.__prevented), byScript, `${id}: default action prevented`);
  }
  // modifier keys do not matter to the script, and the link opener does not open it a second time
  for (const key of ['Control', 'Shift']) {
    calls.length = 0;
    await page.click('#ext span', { modifiers: [key] });
    await settle();
    assert.deepEqual(opens(), ['https://example.org/a?b=1#c'], key);
  }
  assert.deepEqual(page.errors, []);
});

test('an external link does not navigate the web view and opens no window', async () => {
  const { page, context, opens, settle } = await h.open('/links.html', { html: linksPage });
  await page.evaluate(() => { window.__stopNav = false; });
  const before = page.url();
  await page.click('#ext');
  await page.click('#blank');
  await settle();
  assert.equal(page.url(), before);
  assert.equal(context.pages().length, 1);
  assert.deepEqual(opens(), ['https://example.org/a?b=1#c', 'https://example.org/blank']);
});

test('window.open: external addresses go to the opener and give no window, others to the built-in', async () => {
  const { page, opens, settle } = await h.open('/blank.html');
  const r = await page.evaluate(() => {
    const results = [
      window.open('https://example.org/w', 'name'),
      window.open('/own.html', 'n', 'popup') === window.__builtinOpenResult,
      window.open('http://sub.localhost/x') === window.__builtinOpenResult,
      window.open() === window.__builtinOpenResult,
    ];
    return { results, builtin: window.__builtinOpen };
  });
  assert.deepEqual(r.results, [null, true, true, true]);
  assert.deepEqual(r.builtin, [['/own.html', 'n', 'popup'], ['http://sub.localhost/x'], []]);
  await settle();
  assert.deepEqual(opens(), ['https://example.org/w']);
});

test("a click on the logo inside a link opens the maker's web site exactly once", async () => {
  const { page, opens, settle } = await h.open('/brand.html', { html: brandPage() });
  const before = page.url();
  await page.click('#kal img.word');
  await settle();
  assert.deepEqual(opens(), [SETTINGS.website]);
  // the rest of the link is an ordinary external link
  await page.click('#name');
  await settle();
  assert.deepEqual(opens(), [SETTINGS.website, 'https://example.org/brand-link']);
  assert.equal(page.url(), before);
});

test('a second run of the script in the same document changes nothing', async () => {
  const { page, opens, settle } = await h.open('/brand.html', { html: brandPage() });
  const styles = () => page.evaluate(() =>
    [...document.querySelectorAll('style')].filter((s) => s.textContent.includes('@keyframes kaspin')).length);
  await page.evaluate(() => { window.__first = [window.open, window.fetch]; });
  await page.addScriptTag({ content: SCRIPT });
  assert.deepEqual(await page.evaluate(() => [window.open === window.__first[0], window.fetch === window.__first[1]]), [true, true]);
  assert.equal(await styles(), 1);
  await page.click('#kal');
  await page.click('#name');
  await settle();
  assert.deepEqual(opens(), [SETTINGS.website, 'https://example.org/brand-link']);
});

test('a page that opts out keeps its look, yet its external links and portal requests still work', async () => {
  const html = htmlPage(
    `<a href="https://example.org/brand-link"><img id="w" src="/logo-word-white.svg" height="30"></a>
     <p id="t">Webversion: 1.0</p>
     <div id="fr" style="width:700px;border-radius:12px"><div id="row"><i style="display:block;width:12px;height:12px;background:#ff5f57"></i></div></div>`,
    '<script>window.__ombrelCanvasApp = 1</script>');
  const { page, opens, calls, settle, afterTimers } = await h.open('/canvas.html', { html });
  await afterTimers(900); // past the styling step's timers
  const look = await page.evaluate(() => ({
    styles: [...document.querySelectorAll('style')].filter((s) => s.textContent.includes('kaspin')).length,
    text: document.getElementById('t').textContent,
    row: getComputedStyle(document.getElementById('row')).display,
    radius: getComputedStyle(document.getElementById('fr')).borderTopLeftRadius,
    kal: document.querySelectorAll('.kal').length,
  }));
  assert.deepEqual(look, { styles: 0, text: 'Webversion: 1.0', row: 'block', radius: '12px', kal: 0 });
  await page.click('#w');
  await settle();
  assert.deepEqual(opens(), ['https://example.org/brand-link']);
  const status = await page.evaluate(async () => (await fetch('/api/ping')).status);
  assert.equal(status, 200);
  assert.equal(calls.filter((c) => c.command === 'vl_fetch').length, 1);
});
