// Builds the frontend folder shell/dist from web/: the deadline page as one
// self-contained HTML file (style sheet, script, fonts and logos inline) plus the static files.
import * as esbuild from 'esbuild';
import { cp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { frameHTML } from './src/frame/markup.js';
import { inlineAssets } from './tools/inline-assets.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..');
const dist = join(root, 'shell', 'dist');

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
  const [template, css, js, portal] = await Promise.all([
    readFile(join(here, 'src', 'index.html'), 'utf8'),
    readFile(join(here, 'src', 'style.css'), 'utf8'),
    bundleScript(),
    readFile(join(root, 'shell', 'config', 'portal.json'), 'utf8').then(JSON.parse),
  ]);
  if (js.includes('</script')) throw new Error('script text would close its element');
  await rm(dist, { recursive: true, force: true });
  await mkdir(join(dist, 'ombrel-deadlines'), { recursive: true });
  await cp(join(here, 'static'), dist, { recursive: true });
  // the logos are named by their place in the frontend folder; the asset step inlines them
  const frame = frameHTML({
    site: portal.website,
    logoWord: '../assets/logo-word-white.png',
    logoMark: '../assets/logo-mark-white.png',
  });
  const page = await inlineAssets(inline(template, { STYLE: css, FRAME: frame, SCRIPT: js }), dist);
  await writeFile(join(dist, 'ombrel-deadlines', 'index.html'), page);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  build().catch((err) => {
    console.error(err);
    process.exit(1);
  });
}
