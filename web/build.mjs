// Builds the frontend folder shell/dist from web/: the deadline page as one
// self-contained HTML file (style sheet, script and logos inline) plus the static files.
import * as esbuild from 'esbuild';
import { cp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, extname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { frameHTML } from './src/frame/markup.js';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const dist = join(root, 'shell', 'dist');

const MIME = { '.png': 'image/png', '.svg': 'image/svg+xml', '.woff': 'font/woff', '.woff2': 'font/woff2' };
// A transparent 1 x 1 picture, in place of a logo that the static files do not hold yet.
const BLANK_PNG = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';

/** A data address of a file, its path relative to the repository's top folder. */
async function dataUrl(rel) {
  const type = MIME[extname(rel)];
  if (!type) throw new Error(`no type known for ${rel}`);
  const bytes = await readFile(join(root, rel));
  return `data:${type};base64,${bytes.toString('base64')}`;
}

async function logo(name) {
  try {
    return await dataUrl(join('web', 'static', 'assets', name));
  } catch (err) {
    if (err.code !== 'ENOENT') throw err;
    return BLANK_PNG;
  }
}

/** Replaces every url(inline:PATH) of the style sheet (PATH from the repository's top) by the file's data address. */
async function inlineCss(css) {
  const refs = [...new Set([...css.matchAll(/url\((["']?)inline:([^"')]+)\1\)/g)].map((m) => m[2]))];
  const urls = new Map(await Promise.all(refs.map(async (r) => [r, await dataUrl(r)])));
  return css.replace(/url\((["']?)inline:([^"')]+)\1\)/g, (_, q, r) => `url(${urls.get(r)})`);
}

async function bundleScript() {
  const out = await esbuild.build({
    entryPoints: [join(here, 'src', 'main.js')],
    bundle: true,
    format: 'iife',
    write: false,
    charset: 'utf8',
    target: 'es2020',
    legalComments: 'none',
    banner: { js: '"use strict";' },
  });
  return out.outputFiles[0].text;
}

function inline(template, parts) {
  let html = template;
  for (const [name, text] of Object.entries(parts)) {
    const mark = `<!--${name}-->`;
    if (!html.includes(mark)) throw new Error(`template lacks ${mark}`);
    // a function replacement keeps "$" sequences of the text literal
    html = html.replace(mark, () => text);
  }
  return html;
}

export async function build() {
  const [template, css, js, logoWord, logoMark, portal] = await Promise.all([
    readFile(join(here, 'src', 'index.html'), 'utf8'),
    readFile(join(here, 'src', 'style.css'), 'utf8').then(inlineCss),
    bundleScript(),
    logo('logo-word-white.png'),
    logo('logo-mark-white.png'),
    readFile(join(root, 'shell', 'config', 'portal.json'), 'utf8').then(JSON.parse),
  ]);
  if (js.includes('</script')) throw new Error('script text would close its element');
  await rm(dist, { recursive: true, force: true });
  await mkdir(join(dist, 'ombrel-deadlines'), { recursive: true });
  await cp(join(here, 'static'), dist, { recursive: true });
  const frame = frameHTML({ site: portal.website, logoWord, logoMark });
  const page = inline(template, { STYLE: css, FRAME: frame, SCRIPT: js });
  await writeFile(join(dist, 'ombrel-deadlines', 'index.html'), page);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  build().catch((err) => {
    console.error(err);
    process.exit(1);
  });
}
