// Fixture pages for the look tests: the built page's own style sheet over
// markup of the test's choosing, with the effect modules bundled as `window.fx`.
import * as esbuild from 'esbuild';
import { readFile } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { DIST, PAGE } from './browser.mjs';

const src = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src');

/** The inline style sheet of the built deadline page. */
export async function builtStyle() {
  const html = await readFile(join(DIST, PAGE), 'utf8');
  const m = html.match(/<style>([\s\S]*?)<\/style>/);
  if (!m) throw new Error('built page has no style element');
  return m[1];
}

/** The effect modules as one script that sets `window.fx`. */
export async function effectsScript() {
  const out = await esbuild.build({
    stdin: {
      contents: "import * as magic from './effects/magic.js'; import * as logo from './effects/logo.js';"
        + ' window.fx = { ...magic, ...logo };',
      resolveDir: src,
    },
    bundle: true,
    format: 'iife',
    write: false,
  });
  return out.outputFiles[0].text;
}

/**
 * Opens `body` with the built style sheet in a new context of `browser`, at
 * `server`'s origin next to the real page. Options: viewport, reducedMotion,
 * effects (include window.fx), init (a function run before any script).
 * The page records every request URL in page.requests.
 */
export async function openFixture(browser, server, body, opts = {}) {
  const css = await builtStyle();
  const script = opts.effects ? `<script>${await effectsScript()}</script>` : '';
  const html = '<!doctype html><html lang="de"><head><meta charset="utf-8">'
    + '<meta name="viewport" content="width=device-width, initial-scale=1">'
    + `<style>${css}</style></head><body>${body}${script}</body></html>`;
  const context = await browser.newContext({
    viewport: opts.viewport || { width: 1440, height: 900 },
    reducedMotion: opts.reducedMotion || 'no-preference',
  });
  const page = await context.newPage();
  page.requests = [];
  page.on('request', (r) => page.requests.push(r.url()));
  if (opts.init) await page.addInitScript(opts.init);
  const url = `${server.url}/ombrel-deadlines/look-fixture.html`;
  await page.route(url, (route) => route.fulfill({ contentType: 'text/html; charset=utf-8', body: html }));
  await page.goto(url);
  return page;
}
