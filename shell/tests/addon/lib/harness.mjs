// Runs the desktop add-on script, exactly as the shell embeds it, in Debian's
// chromium on small pages of the tests' own, with a fake shell in place:
// - a fake invoke bridge (window.__OMBREL_BRIDGE__) whose calls are recorded
//   here in node, so they survive navigations, and answered by `reply`;
// - the link opener's own click handler (window, bubble phase), as the shell
//   injects it next to the bridge, so that "opened once" means once in total;
// - recorders in front of the built-in window.fetch and window.open, so a
//   test sees what the script passed on to them.
// Pages are served on a ".localhost" host like the application's own origin;
// the same server on 127.0.0.1 is a second, foreign origin.
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from '../../../../web/e2e/lib/browser.mjs';
import { pageTimersDone } from '../../../../web/e2e/lib/wait.mjs';
import { serveFolder } from '../../../../web/tools/static-server.mjs';
import { readSettings, renderAddonScript } from '../../../src/addon/render.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const FIXTURES = join(here, '..', 'fixtures');
export const SETTINGS = readSettings();
export const SCRIPT = renderAddonScript(SETTINGS);

function fakeShell({ bridge }) {
  const realFetch = window.fetch;
  window.__builtinFetch = [];
  window.fetch = function (input, init) {
    window.__builtinFetch.push(typeof input === 'string' ? input : (input && input.url) || String(input));
    return realFetch.apply(window, arguments);
  };
  window.__builtinOpen = [];
  window.__builtinOpenResult = { builtin: true };
  window.open = function () {
    window.__builtinOpen.push(Array.from(arguments));
    return window.__builtinOpenResult;
  };
  if (!bridge) return;
  window.__OMBREL_BRIDGE__ = {
    invoke(command, args) {
      return window.__fakeInvoke(command, JSON.stringify(args)).then((r) => (r.ok ? r.value : Promise.reject(r.error)));
    },
  };
  window.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    const a = e.composedPath().find((n) => n instanceof HTMLAnchorElement);
    if (!a || !a.href) return;
    if (a.target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    let u;
    try {
      u = new URL(a.href);
    } catch {
      return;
    }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(u.protocol)) return;
    e.preventDefault();
    window.__OMBREL_BRIDGE__.invoke('plugin:opener|open_url', { url: a.href });
  });
}

// a call of the tests' own that marks a point in the page's order of calls; never recorded
const SETTLE = '__settle';

const defaultReply = (command) =>
  command === 'vl_fetch' ? { ok: true, value: { status: 200, headers: {}, body: '' } } : { ok: true, value: null };

/** root: the folder to serve (the tests' fixtures by default). */
export async function startHarness({ root = FIXTURES } = {}) {
  const [browser, server] = await Promise.all([launchBrowser(), serveFolder(root)]);
  const port = new URL(server.url).port;
  const origin = `http://ombrel.localhost:${port}`;
  const foreign = server.url;

  /**
   * Opens `path` in a fresh context with the fake shell and the add-on script.
   * html: serve this text at `path` instead of a fixture file.
   * bridge: false leaves the page without an invoke bridge.
   * clock: install playwright's fake clock before the page loads.
   * storage: local storage entries to put in place before the page loads.
   * addon: false opens the page without the add-on script, for comparison.
   * Returns { page, calls, opens(), settle(), afterTimers(ms), session } where
   * calls lists every invoke ({ command, args, json }) and session.reply(command,
   * args) may be replaced to answer with { ok: true, value } or { ok: false, error }.
   * settle() resolves once every invoke the page made before it is in calls;
   * afterTimers(ms) once the page's timers due within ms have run.
   */
  async function open(path, { html, bridge = true, clock = false, storage, addon = true } = {}) {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    const calls = [];
    const session = { reply: defaultReply };
    await context.exposeFunction('__fakeInvoke', async (command, json) => {
      if (command === SETTLE) return { ok: true, value: null };
      const args = JSON.parse(json);
      calls.push({ command, args, json });
      return session.reply(command, args);
    });
    if (storage) {
      await context.addInitScript((entries) => {
        for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      }, storage);
    }
    await context.addInitScript(fakeShell, { bridge });
    if (addon) await context.addInitScript({ content: SCRIPT });
    if (html !== undefined) {
      await context.route(origin + path, (route) =>
        route.fulfill({ status: 200, contentType: 'text/html; charset=utf-8', body: html }));
    }
    const page = await context.newPage();
    if (clock) {
      // page timers then run only when a test moves the clock on
      await page.clock.install({ time: 0 });
      await page.clock.pauseAt(60000);
    }
    page.errors = [];
    page.on('pageerror', (e) => page.errors.push(e));
    await page.goto(origin + path);
    const opens = () => calls.filter((c) => c.command === 'plugin:opener|open_url').map((c) => c.args.url);
    // calls reach node in the order the page made them: one more made now comes after all of them
    const settle = () => page.evaluate((s) => window.__fakeInvoke(s, '{}'), SETTLE);
    const afterTimers = (ms) => pageTimersDone(page, ms);
    return { page, context, calls, opens, settle, afterTimers, session };
  }

  return {
    origin,
    foreign,
    open,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

/** A page of the given body markup (and optional head markup). */
export function htmlPage(body, head = '') {
  return `<!doctype html><html lang="de"><head><meta charset="utf-8"><title>t</title>${head}</head><body>${body}</body></html>`;
}
