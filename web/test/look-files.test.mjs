// The web files of the asset bundle: pictures at their sizes in 8-bit RGBA,
// the exact manifest and start redirect, the display face's coverage, and the
// build step that inlines fonts and pictures.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, readFile, rm, copyFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { OUTPUTS } from '../tools/draw-pictures.mjs';
import { FONTS, REQUIRED, inlineAssets, missingGlyphs, pageCharacters } from '../tools/inline-assets.mjs';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const stat = join(web, 'static');
const fontFile = (f) => join(web, '..', 'node_modules', '@fontsource', 'unbounded', 'files', f.from);

function pngHeader(buf) {
  assert.equal(buf.subarray(0, 8).toString('hex'), '89504e470d0a1a0a', 'PNG signature');
  assert.equal(buf.toString('latin1', 12, 16), 'IHDR');
  return { w: buf.readUInt32BE(16), h: buf.readUInt32BE(20), depth: buf[24], color: buf[25] };
}

test('every picture has its exact size, 8 bits per channel, RGBA', async () => {
  const fixed = [
    ['appicons/ombrel-deadlines-180.png', 180, 180], ['appicons/ombrel-deadlines-512.png', 512, 512],
    ['logo-mark-white.png', 291, 64], ['logo-mark-dark.png', 291, 64],
    ['logo-word-white.png', 400, 81], ['logo-word-dark.png', 400, 81], ['icons/deadlines.png', 256, 256],
  ];
  for (const f of fixed) assert.ok(OUTPUTS.some((o) => o.join() === f.join()), `drawn: ${f[0]}`);
  for (const [name, w, h] of OUTPUTS) {
    const head = pngHeader(await readFile(join(stat, 'assets', name)));
    assert.deepEqual(head, { w, h, depth: 8, color: 6 }, name);
  }
});

test('the start redirect and the manifest are byte for byte as served', async () => {
  const redirect = await readFile(join(stat, 'index.html'));
  assert.equal(redirect.length, 186);
  assert.equal(redirect.toString(), '<!doctype html><meta charset="utf-8"><title>Ombrel Ruduziraz</title><style>html,body{margin:0;background:#181818}</style><script>location.replace("ombrel-deadlines/index.html")</script>\n');
  const text = await readFile(join(stat, 'ombrel-deadlines', 'manifest.webmanifest'), 'utf8');
  const m = JSON.parse(text);
  assert.equal(text, JSON.stringify(m, null, 1), 'one-blank indent, no final line feed');
  assert.deepEqual(Object.keys(m), ['name', 'short_name', 'id', 'start_url', 'scope', 'display', 'background_color', 'theme_color', 'lang', 'description', 'icons']);
  assert.equal(m.description, 'Ombrel Ruduziraz – KARVELLON');
  assert.deepEqual(m.icons.map((i) => Object.keys(i).join()), ['src,sizes,type,purpose', 'src,sizes,type']);
  for (const i of m.icons) {
    const head = pngHeader(await readFile(join(stat, 'ombrel-deadlines', i.src)));
    assert.equal(`${head.w}x${head.h}`, i.sizes);
  }
});

test('the catalogue and price list are JSON and name existing icons', async () => {
  const apps = JSON.parse(await readFile(join(stat, 'assets', 'ombrel-apps.json'), 'utf8'));
  for (const a of apps.apps) for (const p of [a.icon, a.appicon]) await readFile(join(stat, p));
  const prices = JSON.parse(await readFile(join(stat, 'assets', 'ombrel-prices.json'), 'utf8'));
  assert.equal(prices.currency, 'USD');
  assert.deepEqual([...new Set(prices.services.map((s) => s.kind))].sort(), ['image', 'music', 'speech', 'video']);
});

test('both display-face files hold every character the page needs; the check finds a gap', async () => {
  for (const f of FONTS) {
    const woff = await readFile(fontFile(f));
    assert.deepEqual(missingGlyphs(woff, [...REQUIRED, 'Ä', 'ß', '„', '“', '–', '—', '·', '…']), [], f.file);
    // the latin subset has no arrows to the right or Greek letters: the check must say so
    assert.deepEqual(missingGlyphs(woff, ['a', '→', 'λ']), ['→', 'λ']);
  }
  assert.deepEqual(pageCharacters('<style>.x::before{content:"ø"}</style><p>Grün – „ok“ ✓ → 2×</p>').sort(), ['–', 'ü', '„', '“'].sort());
});

test('the asset step inlines fonts and pictures and refuses letters the face cannot show', async () => {
  const dist = await mkdtemp(join(tmpdir(), 'look-dist-'));
  try {
    await mkdir(join(dist, 'assets'), { recursive: true });
    await copyFile(join(stat, 'assets', 'logo-word-white.png'), join(dist, 'assets', 'logo-word-white.png'));
    const page = '<link rel="icon" href="../assets/appicons/ombrel-deadlines-180.png">'
      + '<style>@font-face{src:url(../assets/benzin-800.woff) format("woff")}</style>'
      + '<img class="face word" src="../assets/logo-word-white.png" alt="KARVELLON"><p>Überfällig</p>';
    const out = await inlineAssets(page, dist);
    assert.match(out, /url\(data:font\/woff;base64,d09GR/);
    assert.match(out, /src="data:image\/png;base64,iVBORw0KGgo/);
    assert.match(out, /href="\.\.\/assets\/appicons\/ombrel-deadlines-180\.png"/, 'links stay addresses');
    const copied = await readFile(join(dist, 'assets', 'benzin-400.woff'));
    assert.deepEqual(copied, await readFile(fontFile(FONTS[0])));
    await assert.rejects(inlineAssets('<p>Dvořák</p>', dist), /benzin-400\.woff lacks glyphs.*ř U\+0159/);
    assert.match(await inlineAssets('<p>Erledigt ✓</p>', dist), /Erledigt ✓/, 'symbols come from the fallback faces');
    await assert.rejects(inlineAssets('<img src="../assets/nope.png">', dist), /ENOENT/);
  } finally {
    await rm(dist, { recursive: true, force: true });
  }
});

test('every font size follows the type scale except the fixed ones', async () => {
  const css = await readFile(join(web, 'src', 'style.css'), 'utf8');
  const fixed = [];
  // selector of each declaration block, paired with the font sizes it sets
  for (const m of css.matchAll(/([^{}]+)\{([^{}]*)\}/g)) {
    for (const f of m[2].matchAll(/font-size:([^;}]+)/g)) {
      if (/^calc\([\d.]+px\*var\(--fs\)\)$/.test(f[1])) continue;
      fixed.push(`${m[1].trim()} ${f[1]}`);
    }
  }
  assert.deepEqual(fixed, [
    '.splash .k 9px', '.splash h1 30px',
    'nav button 10px', 'nav button .cnt 9px', '.ac .v 22px', '.cal .ev 0',
  ]);
});
