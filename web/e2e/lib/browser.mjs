// Launches Debian's chromium through playwright-core, never a downloaded browser.
import { chromium } from 'playwright-core';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveFolder } from '../../tools/static-server.mjs';

export const DIST = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..', 'shell', 'dist');
export const PAGE = '/ombrel-deadlines/index.html';

export function launchBrowser() {
  return chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run',
    ],
  });
}

/**
 * Starts a browser and a loopback server for the frontend folder.
 * Returns { browser, server, newPage(options) } and a close() for after().
 * newPage takes { clock: Date|string|number, paused, storage: {key: text}, init, viewport }
 * and opens the deadline page with that clock and local storage in a fresh context;
 * init is a function run in every document after the storage is seeded;
 * with paused, the clock stands still until the test moves it (page.clock.runFor).
 */
export async function openApp() {
  const [browser, server] = await Promise.all([launchBrowser(), serveFolder(DIST)]);
  async function newPage({ clock, paused, storage, init, viewport, path = PAGE } = {}) {
    const context = await browser.newContext({ viewport: viewport || { width: 1440, height: 900 }, acceptDownloads: true });
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    if (clock !== undefined) {
      const at = new Date(clock).getTime();
      // a paused clock starts a minute early and jumps to `at`: never a jump into the past
      await page.clock.install({ time: paused ? at - 60000 : at });
      if (paused) await page.clock.pauseAt(at);
    }
    if (storage) {
      await context.addInitScript((s) => {
        if (!sessionStorage.getItem('__seeded')) {
          for (const [k, v] of Object.entries(s)) localStorage.setItem(k, v);
          sessionStorage.setItem('__seeded', '1');
        }
      }, storage);
    }
    if (init) await context.addInitScript(init);
    await page.goto(server.url + path);
    page.errors = errors;
    return page;
  }
  return {
    browser,
    server,
    newPage,
    close: async () => { await browser.close(); await server.close(); },
  };
}
