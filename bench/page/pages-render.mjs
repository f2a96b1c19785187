// Benchmark of every page of the deadline page in headless chromium with 5,000
// stored deadlines: the median time of a full render of each page (the page
// area rebuilt from markup and wired), alone and with the style and layout
// that follow; also the all-deadlines page under the status "Alle", one
// keystroke in its search field, and opening the daily briefing.
// Run: node bench/page/pages-render.mjs   (builds shell/dist first when missing)
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { openApp, DIST } from '../../web/e2e/lib/browser.mjs';
import { build } from '../../web/build.mjs';

const N = Number(process.env.DEADLINES || 5000);
const RUNS = Number(process.env.RUNS || 25);
const WARMUP = 3;
const NOW = new Date('2026-12-11T10:00:00');
const KINDS = ['Abgabe', 'Feedback', 'Dreh', 'Lieferung', 'Sonstiges'];

/** The same document on every run: a linear congruential sequence seeded with the count. */
function deadlines(n) {
  let s = n;
  const rand = () => (s = (Math.imul(s, 1103515245) + 12345) >>> 0) / 4294967296;
  const key = (d) => d.toLocaleDateString('sv-SE');
  return Array.from({ length: n }, (_, i) => {
    const due = new Date(NOW.getFullYear(), NOW.getMonth(), NOW.getDate() - 120 + Math.floor(rand() * 420), 12);
    const done = rand() < 0.3;
    return {
      id: 'bench' + i.toString(36),
      title: `Auftrag ${i}: Schnitt & Grading <${i % 9}>`,
      kunde: rand() < 0.15 ? '' : `Kunde ${Math.floor(rand() * 60)}`,
      art: KINDS[i % KINDS.length],
      due: key(due),
      time: rand() < 0.5 ? `${10 + Math.floor(rand() * 9)}:${rand() < 0.5 ? '15' : '45'}` : '',
      note: rand() < 0.25 ? 'Freigabe durch „Redaktion“ abwarten' : '',
      repeat: ['none', 'none', 'none', 'week', 'month'][i % 5],
      done,
      doneAt: done ? NOW.getTime() - 5000 : 0,
      created: NOW.getTime() - 2e9,
    };
  });
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[s.length >> 1] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

/** Runs act in the page RUNS + WARMUP times; medians of script time and of script plus layout. */
async function time(page, act, arg) {
  const r = await page.evaluate(([src, arg, runs, warm]) => {
    // eslint-disable-next-line no-new-func
    const act = new Function('arg', `return (${src})(arg)`);
    const script = [];
    const layout = [];
    for (let i = 0; i < runs + warm; i++) {
      const t0 = performance.now();
      act(arg);
      const t1 = performance.now();
      void document.body.offsetHeight;
      const t2 = performance.now();
      if (i >= warm) { script.push(t1 - t0); layout.push(t2 - t0); }
    }
    return { script, layout, rows: document.querySelectorAll('#main .it').length, cells: document.querySelectorAll('#main .dc').length };
  }, [act.toString(), arg, RUNS, WARMUP]);
  return { render: median(r.script), layout: median(r.layout), rows: r.rows, cells: r.cells };
}

const nav = (p) => document.querySelector(`#nav [data-p="${p}"]`).click();

if (!existsSync(join(DIST, 'ombrel-deadlines', 'index.html'))) await build();
const app = await openApp();
try {
  const text = JSON.stringify({ v: 1, items: deadlines(N), settings: { warn: 3, brief: false, briefDay: '', view: 'heute', welcomed: true } });
  // no fake clock: it would slow every Date and coarsen performance.now
  const page = await app.newPage({ storage: { 'ombrel-deadlines': text } });
  await page.waitForSelector('#main .page');
  const out = [];
  for (const p of ['heute', 'alle', 'kalender', 'einstellungen']) out.push([p, await time(page, nav, p)]);
  await page.evaluate(nav, 'alle');
  await page.click('#stSeg [data-v="alle"]');
  out.push(['alle, Status "Alle"', await time(page, nav, 'alle')]);
  await page.click('#stSeg [data-v="offen"]');
  out.push(['alle, ein Zeichen in der Suche', await time(page, (v) => {
    const q = document.querySelector('#q');
    q.value = v;
    q.dispatchEvent(new Event('input'));
  }, 'a')]);
  await page.evaluate(nav, 'einstellungen');
  out.push(['Tagesübersicht öffnen', await time(page, () => {
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' }));
    document.querySelector('#showBrief').click();
  })]);
  if (page.errors.length) throw page.errors[0];
  console.log(`${N} deadlines (${Math.round(text.length / 1024)} KiB stored), median of ${RUNS} runs in ms`);
  for (const [name, r] of out) {
    const what = r.cells ? `${r.cells} cells` : `${r.rows} rows`;
    console.log(`${name.padEnd(32)} ${what.padStart(10)}  render ${r.render.toFixed(2).padStart(8)}  +layout ${r.layout.toFixed(2).padStart(8)}`);
  }
} finally {
  await app.close();
}
