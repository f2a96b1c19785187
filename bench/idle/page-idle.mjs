// Idle cost of the deadline page in headless chromium (the page's end-to-end
// engine): the summed CPU time of chromium's whole process tree over a window
// at rest on the today page, past the splash, beside the same for a one-line
// page (the floor), interleaved over a few rounds.
// Run: node bench/idle/page-idle.mjs   (ROUNDS=3, IDLE_SECONDS=10; builds shell/dist when missing)
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, DIST, PAGE } from '../../web/e2e/lib/browser.mjs';
import { serveFolder } from '../../web/tools/static-server.mjs';
import { build } from '../../web/build.mjs';
import { treeTicks, TICKS_PER_SECOND } from './proc-tree.mjs';

const ROUNDS = Number(process.env.ROUNDS || 3);
const SECONDS = Number(process.env.IDLE_SECONDS || 10);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/** Share of one core that chromium's processes (every descendant of this one) used over the window. */
async function measure() {
  const before = treeTicks(process.pid, { self: false });
  const t0 = performance.now();
  await sleep(SECONDS * 1000);
  const after = treeTicks(process.pid, { self: false });
  const secs = (performance.now() - t0) / 1000;
  let ticks = 0;
  for (const [pid, t] of after) ticks += t - (before.get(pid) || 0);
  return (ticks / TICKS_PER_SECOND / secs) * 100;
}

async function atRest(url, ready) {
  const browser = await launchBrowser();
  try {
    const page = await (await browser.newContext({ viewport: { width: 1440, height: 900 } })).newPage();
    if (url) await page.goto(url);
    else await page.setContent('<p>Ombrel Ruduziraz</p>');
    await page.waitForFunction(ready, null, { timeout: 60000 });
    await sleep(1000); // the splash's fade and the first frames behind us
    return await measure();
  } finally {
    await browser.close();
  }
}

if (!existsSync(join(DIST, PAGE))) await build();
const server = await serveFolder(DIST);
const deadlinePageReady = () => {
  const s = document.getElementById('splash');
  return s && s.hidden && !!document.querySelector('.mbtn canvas.magic');
};
const rows = [];
try {
  for (let i = 0; i < ROUNDS; i++) {
    const floor = await atRest(null, () => document.readyState === 'complete');
    const page = await atRest(server.url + PAGE, deadlinePageReady);
    rows.push({ floor, page });
    console.log(`round ${i + 1}: floor ${floor.toFixed(1)} %  deadline page ${page.toFixed(1)} %  (of one core)`);
  }
} finally {
  await server.close();
}
const median = (v) => { const s = [...v].sort((a, b) => a - b); const n = s.length; return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2; };
const floor = median(rows.map((r) => r.floor));
const page = median(rows.map((r) => r.page));
console.log(`\nmedian over ${ROUNDS} rounds of ${SECONDS} s, chromium's process tree:`);
console.log(`  floor (one-line page)  ${floor.toFixed(1)} % of one core`);
console.log(`  deadline page at rest  ${page.toFixed(1)} % of one core  (${(page / Math.max(floor, 0.1)).toFixed(1)} × the floor)`);
