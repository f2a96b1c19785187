// Takes screenshots of the deadline page for looking at the design: every page
// at 1440 x 900 and 800 x 900, plus the edit dialog, the briefing and the
// welcome splash. Build first (node web/build.mjs), then:
//   node web/tools/screenshots.mjs [output folder, default /tmp/ombrel-shots]
// The clock is fixed to Friday 2026-12-11 09:30 local time, with sample data.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { launchBrowser, DIST, PAGE } from '../e2e/lib/browser.mjs';
import { serveFolder } from './static-server.mjs';

const OUT = process.argv[2] || '/tmp/ombrel-shots';
const NOW = new Date(2026, 11, 11, 9, 30);
const SIZES = [[1440, 900], [800, 900]];
const PAGES = ['heute', 'alle', 'kalender', 'einstellungen'];

const day = (n) => {
  const d = new Date(NOW);
  d.setDate(d.getDate() + n);
  return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
};
let seq = 0;
const item = (title, kunde, art, n, extra = {}) => ({
  id: `s${++seq}`, title, kunde, art, due: day(n), time: '', note: '', repeat: 'none',
  done: false, doneAt: 0, created: NOW.getTime() - 86400000 * 10, ...extra,
});

export const SAMPLE = [
  item('Imagefilm Rohschnitt an Kunden', 'Musterkunde GmbH', 'Abgabe', -2),
  item('Feedbackrunde Social Cutdowns', 'Studio Nord', 'Feedback', 0, { time: '14:00' }),
  item('Farbkorrektur und Tonmischung der Kinofassung mit allen Untertiteln, Abnahme beim Kunden vor Ort und Archivierung', 'Filmhaus Süd', 'Lieferung', 0),
  item('Drehtag Produktfotos', 'Bäckerei Ölmann', 'Dreh', 2, { time: '08:30' }),
  item('Wochenreport Schnittstand', '', 'Sonstiges', 3, { repeat: 'week' }),
  item('Trailer Festivalfassung', 'Kurzfilm e.V.', 'Abgabe', 6),
  item('Monatsabrechnung Agentur', 'Agentur Blau', 'Sonstiges', 12, { repeat: 'month' }),
  item('Masterlieferung DCP', 'Filmhaus Süd', 'Lieferung', 19),
  item('Musikrechte klären', 'Musterkunde GmbH', 'Feedback', 25),
  item('Storyboard Messevideo', 'Messe AG', 'Abgabe', -6, { done: true, doneAt: NOW.getTime() - 86400000 * 5 }),
];

function doc(settings) {
  return JSON.stringify({ v: 1, items: SAMPLE, settings: { warn: 3, brief: false, briefDay: '', view: 'heute', welcomed: true, ...settings } });
}

async function shoot(browser, base, [w, h], name, settings, action) {
  const context = await browser.newContext({ viewport: { width: w, height: h }, locale: 'de-DE', timezoneId: 'Europe/Berlin' });
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error(`${name}: ${e.message}`));
  await page.clock.install({ time: NOW });
  await page.addInitScript((text) => {
    if (!sessionStorage.getItem('__seeded')) {
      localStorage.setItem('ombrel-deadlines', text);
      sessionStorage.setItem('__seeded', '1');
    }
  }, doc(settings));
  await page.goto(base + PAGE);
  await page.evaluate(() => document.fonts.ready);
  await page.waitForTimeout(500);
  if (action) {
    try {
      await action(page);
    } catch (e) {
      console.error(`${name}-${w}: skipped (${e.message.split('\n')[0]})`);
      await context.close();
      return null;
    }
  }
  const file = join(OUT, `${name}-${w}.png`);
  await page.screenshot({ path: file });
  await context.close();
  return file;
}

async function main() {
  await mkdir(OUT, { recursive: true });
  const [browser, server] = await Promise.all([launchBrowser(), serveFolder(DIST)]);
  const made = [];
  try {
    for (const size of SIZES) {
      for (const p of PAGES) made.push(await shoot(browser, server.url, size, p, { view: p }));
      made.push(await shoot(browser, server.url, size, 'dialog', {}, async (page) => {
        await page.click('#add', { timeout: 3000 });
        await page.waitForTimeout(400);
      }));
      made.push(await shoot(browser, server.url, size, 'briefing', { view: 'einstellungen' }, async (page) => {
        await page.click('#showBrief', { timeout: 3000 });
        await page.waitForTimeout(400);
      }));
      made.push(await shoot(browser, server.url, size, 'splash', { welcomed: false }, (page) => page.waitForTimeout(700)));
      made.push(await shoot(browser, server.url, size, 'toast', {}, async (page) => {
        await page.click('.it .ck', { timeout: 3000 });
        await page.waitForTimeout(450);
      }));
    }
  } finally {
    await browser.close();
    await server.close();
  }
  console.log(made.filter(Boolean).join('\n'));
}

main().catch((e) => { console.error(e); process.exit(1); });
