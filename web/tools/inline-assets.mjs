// Asset step of the web build: puts the display face "Benzin" (weights 400 and
// 800, from the pinned @fontsource/unbounded package) into the frontend folder,
// checks that both files hold every character the page shows, and replaces the
// page's references to its fonts and pictures by data addresses, so that the
// deadline page needs no request for them.
import { copyFile, mkdir, readFile } from 'node:fs/promises';
import { dirname, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { codePoints } from './woff-cmap.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const FONT_DIR = join(root, 'node_modules', '@fontsource', 'unbounded', 'files');
export const FONTS = [
  { file: 'benzin-400.woff', from: 'unbounded-latin-400-normal.woff' },
  { file: 'benzin-800.woff', from: 'unbounded-latin-800-normal.woff' },
];

// What the display face must cover whatever the page text holds today: basic
// Latin, the Latin-1 letters, dashes, German quotes, middle dot and ellipsis.
export const REQUIRED = (() => {
  let s = '';
  for (let c = 0x20; c < 0x7f; c++) s += String.fromCharCode(c);
  for (let c = 0xc0; c <= 0xff; c++) if (c !== 0xd7 && c !== 0xf7) s += String.fromCharCode(c);
  return s + '–—„“”‚‘’·…';
})();

const TYPES = { '.woff': 'font/woff', '.png': 'image/png', '.svg': 'image/svg+xml' };

/**
 * Letters, digits and punctuation outside ASCII that the page text (without
 * its style sheet) holds. Symbols such as "✓" are left out: they stand in
 * text-face lines, and the engine takes any glyph the face lacks from the
 * fallback faces.
 */
export function pageCharacters(html) {
  const text = html.replace(/<style>[\s\S]*?<\/style>/g, '');
  const out = new Set();
  for (const ch of text) if (ch.codePointAt(0) > 0x7e && /[\p{L}\p{N}\p{P}]/u.test(ch)) out.add(ch);
  return [...out];
}

/** The characters of `chars` that the WOFF bytes have no glyph for. */
export function missingGlyphs(woff, chars) {
  const have = codePoints(woff);
  return [...new Set(chars)].filter((ch) => !/\s/.test(ch) && !have.has(ch.codePointAt(0)));
}

function dataAddress(bytes, name) {
  const type = TYPES[extname(name)];
  if (!type) throw new Error(`no data type for ${name}`);
  return `data:${type};base64,${bytes.toString('base64')}`;
}

/**
 * Copies the font files into dist/assets, checks their coverage against the
 * page, and returns the page with every `url(../assets/…)` and every
 * `src="../assets/…"` replaced by the file's data address (read from dist).
 */
export async function inlineAssets(page, dist) {
  const assets = join(dist, 'assets');
  await mkdir(assets, { recursive: true });
  const wanted = [...REQUIRED, ...pageCharacters(page)];
  for (const f of FONTS) {
    await copyFile(join(FONT_DIR, f.from), join(assets, f.file));
    const miss = missingGlyphs(await readFile(join(assets, f.file)), wanted);
    if (miss.length) {
      const list = miss.map((c) => `${c} U+${c.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`);
      throw new Error(`${f.file} lacks glyphs the page shows: ${list.join(', ')}`);
    }
  }
  const cache = new Map();
  const load = async (name) => {
    if (!cache.has(name)) cache.set(name, dataAddress(await readFile(join(assets, name)), name));
    return cache.get(name);
  };
  const refs = /url\(\s*(["']?)\.\.\/assets\/([a-z0-9/._-]+)\1\s*\)|src=(["'])\.\.\/assets\/([a-z0-9/._-]+)\3/g;
  const names = new Set();
  for (const m of page.matchAll(refs)) names.add(m[2] || m[4]);
  for (const name of names) await load(name);
  return page.replace(refs, (all, q1, css, q2, html) =>
    css ? `url(${cache.get(css)})` : `src=${q2}${cache.get(html)}${q2}`);
}
