// Draws the logos, the application icon and the catalogue tiles as SVG
// (web/assets-src/*.svg) and renders them with rsvg-convert to PNG files of
// their exact sizes under web/static/assets/. Run it after changing a drawing:
//   node web/tools/draw-pictures.mjs
// Letters are drawn as stroked outlines, so the pictures depend on no font.
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const SRC = join(web, 'assets-src');
const OUT = join(web, 'static', 'assets');

const LILAC = '#D4B5FE';
const PURPLE_DARK = '#8567AB';
const INK = '#181818';

// Capital letters in a cell 36 wide and 56 high, as stroke paths (stroke 10).
// `a` marks the part drawn in the accent colour.
const GLYPHS = {
  A: { p: 'M3 56L18 0L33 56', a: 'M9.5 38H26.5' },
  D: { p: 'M5 0V56M0 5H16A15 15 0 0 1 31 20V36A15 15 0 0 1 16 51H0' },
  E: { p: 'M5 0V56M0 5H32M0 51H32', a: 'M5 28H26' },
  I: { p: 'M18 0V56' },
  K: { p: 'M5 0V56M31 0L9 28L31 56' },
  L: { p: 'M5 0V56M0 51H32' },
  N: { p: 'M5 56V0L31 56V0' },
  O: { p: 'M18 5A13 23 0 1 1 17.99 5Z' },
  R: { p: 'M5 56V0M0 5H20A11.5 11.5 0 0 1 20 28H5M18 28L31 56' },
  U: { p: 'M5 0V38A13 13 0 0 0 31 38V0' },
  V: { p: 'M3 0L18 56L33 0' },
  Z: { p: 'M2 5H33L3 51H34' },
};

/** A word of GLYPHS, each letter `w` wide with `gap` between, in a group at (x, y) scaled by s. */
function word(text, { x, y, s, gap, color, accent = color, stroke = 10 }) {
  return [...text].map((ch, i) => {
    const g = GLYPHS[ch];
    const at = `translate(${x + i * (36 + gap) * s} ${y}) scale(${s})`;
    const line = (d, c) => `<path d="${d}" stroke="${c}"/>`;
    return `<g transform="${at}" fill="none" stroke-width="${stroke}" stroke-linejoin="miter" stroke-miterlimit="2">`
      + line(g.p, color) + (g.a ? line(g.a, accent) : '') + '</g>';
  }).join('');
}

// The maker's mark: a bold K monogram, a four-pointed star and three bars.
function mark(color, accent = color) {
  return `<path d="M0 0H13V64H0Z" fill="${color}"/>`
    + `<path d="M44 0H61L31 32L61 64H44L14 32Z" fill="${color}"/>`
    + star(92, 32, 20, accent)
    + `<rect x="124" y="8" width="167" height="12" rx="6" fill="${color}"/>`
    + `<rect x="124" y="26" width="137" height="12" rx="6" fill="${color}"/>`
    + `<rect x="124" y="44" width="107" height="12" rx="6" fill="${color}"/>`;
}

function star(cx, cy, r, color) {
  const k = r * 0.22;
  return `<path d="M${cx} ${cy - r}Q${cx + k} ${cy - k} ${cx + r} ${cy}Q${cx + k} ${cy + k} ${cx} ${cy + r}`
    + `Q${cx - k} ${cy + k} ${cx - r} ${cy}Q${cx - k} ${cy - k} ${cx} ${cy - r}Z" fill="${color}"/>`;
}

const svg = (w, h, body, defs = '') => `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">`
  + (defs ? `<defs>${defs}</defs>` : '') + body + '</svg>\n';

function wordLogo(color, accent) {
  return svg(400, 81, word('KARVELLON', { x: 6, y: 12.5, s: 1, gap: 8, color, accent }));
}

function markLogo(color) {
  return svg(291, 64, mark(color));
}

// Rounded dark square on a transparent ground (the middle 412 of 512 pixels),
// lighter at the top, a dark purple glow along its bottom edge.
function tile(body, glow = '#8F5BEA') {
  const defs = '<linearGradient id="fill" x1="0" y1="0" x2="0" y2="1">'
    + '<stop offset="0" stop-color="#3A3A3E"/><stop offset=".55" stop-color="#242427"/><stop offset="1" stop-color="#1A1720"/></linearGradient>'
    + `<radialGradient id="glow" cx="256" cy="470" r="260" gradientTransform="matrix(1 0 0 .55 0 211.5)" gradientUnits="userSpaceOnUse">`
    + `<stop offset="0" stop-color="${glow}" stop-opacity=".75"/><stop offset=".5" stop-color="${glow}" stop-opacity=".25"/><stop offset="1" stop-color="${glow}" stop-opacity="0"/></radialGradient>`
    + '<clipPath id="sq"><rect x="50" y="50" width="412" height="412" rx="92"/></clipPath>';
  return svg(512, 512, '<g clip-path="url(#sq)"><rect x="50" y="50" width="412" height="412" fill="url(#fill)"/>'
    + '<rect x="50" y="50" width="412" height="412" fill="url(#glow)"/></g>'
    + '<rect x="50.75" y="50.75" width="410.5" height="410.5" rx="91.25" fill="none" stroke="#fff" stroke-opacity=".08" stroke-width="1.5"/>'
    + body, defs);
}

function appIcon() {
  const s = 0.74; // mark 291 x 64 -> about 215 x 47
  return tile(`<g transform="translate(${256 - 291 * s / 2} 160) scale(${s})">${mark('#fff')}</g>`
    + star(372, 118, 17, LILAC)
    + word('RUDUZIRAZ', { x: 256 - (9 * 36 + 8 * 24) * 0.5 / 2, y: 300, s: 0.5, gap: 24, color: LILAC, stroke: 11 }));
}

// Tiles of the maker's other applications: one line drawing on the same square.
const OTHERS = [
  { id: 'ombrel-timecode', glow: '#5B8BEA', d: 'M12 7v5l3 2M21 12a9 9 0 1 1-18 0 9 9 0 0 1 18 0z', big: true },
  { id: 'ombrel-drehplan', glow: '#EA8F5B', d: 'M4 9h16v11H4zM4 9l2-5 14 0-2 5M9 4l-2 5M14 4l-2 5' },
  { id: 'ombrel-angebot', glow: '#4ADE80', d: 'M6 3h9l4 4v14H6zM14 3v5h5M9 13h7M9 17h5' },
  { id: 'ombrel-schnittliste', glow: '#E05BB4', d: 'M6 6a2.5 2.5 0 1 0 0 .01M6 18a2.5 2.5 0 1 0 0 .01M8 7.5L20 18M8 16.5L20 6', only180: true },
];

function otherIcon(o) {
  return tile(`<g transform="translate(136 136) scale(10)" fill="none" stroke="${LILAC}" stroke-width="1.6" stroke-linecap="round" stroke-linejoin="round"><path d="${o.d}"/></g>`, o.glow);
}

const PICTURES = [
  { svg: 'logo-word-white.svg', draw: () => wordLogo('#fff', LILAC), png: [['logo-word-white.png', 400, 81]] },
  { svg: 'logo-word-dark.svg', draw: () => wordLogo(INK, PURPLE_DARK), png: [['logo-word-dark.png', 400, 81]] },
  { svg: 'logo-mark-white.svg', draw: () => markLogo('#fff'), png: [['logo-mark-white.png', 291, 64]] },
  { svg: 'logo-mark-dark.svg', draw: () => markLogo(INK), png: [['logo-mark-dark.png', 291, 64]] },
  {
    svg: 'appicon.svg',
    draw: appIcon,
    png: [
      ['appicons/ombrel-deadlines-512.png', 512, 512],
      ['appicons/ombrel-deadlines-180.png', 180, 180],
      ['icons/deadlines.png', 256, 256],
    ],
  },
  ...OTHERS.map((o) => ({
    svg: `apps/${o.id}.svg`,
    draw: () => otherIcon(o),
    png: [
      ...(o.only180 ? [] : [[`appicons/${o.id}-512.png`, 512, 512]]),
      [`appicons/${o.id}-180.png`, 180, 180],
      [`icons/${o.id.replace(/^ombrel-/, '')}.png`, o.big ? 512 : 256, o.big ? 512 : 256],
    ],
  })),
];

/** Every PNG this script makes, with its size: [path under assets/, width, height]. */
export const OUTPUTS = PICTURES.flatMap((p) => p.png);

function main() {
  for (const p of PICTURES) {
    const src = join(SRC, p.svg);
    mkdirSync(dirname(src), { recursive: true });
    writeFileSync(src, p.draw());
    for (const [name, w, h] of p.png) {
      const out = join(OUT, name);
      mkdirSync(dirname(out), { recursive: true });
      execFileSync('rsvg-convert', ['-w', String(w), '-h', String(h), '-f', 'png', '-o', out, src]);
      // rsvg-convert writes 8-bit RGBA; the test of the static files checks it
    }
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main();
