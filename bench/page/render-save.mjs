// Benchmark of the deadline page in headless chromium: with 1,000 and 5,000
// stored deadlines, the median time of a full render of every page (a page
// switch: read-outs and page area rebuilt and wired) as three figures, the
// script alone, script with the style and layout that follow, and the time to
// the finished frame; and the median time of a save (the document serialised
// and written to local storage).
// Run: node bench/page/render-save.mjs   (RUNS=n runs per figure, 25 by
// default; builds shell/dist from the sources first)
import { openApp } from '../../web/e2e/lib/browser.mjs';
import { build } from '../../web/build.mjs';

const SIZES = [1000, 5000];
const PAGES = ['heute', 'alle', 'kalender', 'einstellungen'];
const RUNS = Number(process.env.RUNS || 25);
const NOW = new Date('2026-12-11T10:00:00');
const ARTEN = ['Abgabe', 'Feedback', 'Dreh', 'Lieferung', 'Sonstiges'];

// a small fixed generator, so every run measures the same documents
function rng(seed) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}

function documentOf(n) {
  const r = rng(n);
  const items = [];
  for (let i = 0; i < n; i++) {
    const d = new Date(NOW);
    d.setDate(d.getDate() + Math.floor(r() * 400) - 150);
    const due = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    const done = r() < 0.3;
    items.push({
      id: `b${i.toString(36).padStart(6, '0')}x${Math.floor(r() * 1e6).toString(36)}`,
      title: `Projekt ${i} – Rohschnitt & Farbkorrektur <v${i % 7}>`,
      kunde: r() < 0.1 ? '' : `Kunde ${Math.floor(r() * 40)} GmbH`,
      art: ARTEN[Math.floor(r() * ARTEN.length)],
      due,
      time: r() < 0.4 ? `${String(8 + Math.floor(r() * 10)).padStart(2, '0')}:${r() < 0.5 ? '00' : '30'}` : '',
      note: r() < 0.3 ? 'Musik noch freigeben lassen, Abnahme durch „Produktion“' : '',
      repeat: r() < 0.1 ? (r() < 0.5 ? 'week' : 'month') : 'none',
      done,
      doneAt: done ? NOW.getTime() - 1000 : 0,
      created: NOW.getTime() - 1e9,
    });
  }
  return { v: 1, items, settings: { warn: 3, brief: false, briefDay: '', view: 'heute', welcomed: true } };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};

async function measure(app, n) {
  const text = JSON.stringify(documentOf(n));
  // no fake clock: it would stand in for performance.now as well
  const page = await app.newPage({ storage: { 'ombrel-deadlines': text } });
  await page.waitForSelector('#main .page');
  const out = { n, kib: Math.round(text.length / 1024) };
  for (const p of PAGES) {
    // script and layout: page switches one after another in one task; the read
    // of offsetHeight makes the engine compute style and layout of the new page
    // area at once (what the next frame would do anyway)
    const sync = await page.evaluate(([p, runs]) => {
      const btn = document.querySelector(`#nav [data-p="${p}"]`);
      const script = [];
      const layout = [];
      for (let i = 0; i < runs + 3; i++) {
        const t0 = performance.now();
        btn.click();
        const t1 = performance.now();
        void document.body.offsetHeight;
        const t2 = performance.now();
        if (i >= 3) { script.push(t1 - t0); layout.push(t2 - t0); } // three warm-up runs
      }
      return { script, layout, rows: document.querySelectorAll('#main .it').length };
    }, [p, RUNS]);
    // to the frame: from the click until the engine has finished the frame that
    // shows the new page (style, layout, observers, paint; plus the wait for
    // that frame's turn, up to one display frame)
    const frame = await page.evaluate(async ([p, runs]) => {
      const btn = document.querySelector(`#nav [data-p="${p}"]`);
      const painted = () => new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
      const xs = [];
      for (let i = 0; i < runs + 3; i++) {
        await painted();
        const t0 = performance.now();
        btn.click();
        await painted();
        if (i >= 3) xs.push(performance.now() - t0);
      }
      return xs;
    }, [p, RUNS]);
    out[p] = { script: median(sync.script), layout: median(sync.layout), frame: median(frame), rows: sync.rows };
  }
  out.save = median(await page.evaluate((runs) => {
    const xs = [];
    for (let i = 0; i < runs + 3; i++) {
      const t0 = performance.now();
      window.dispatchEvent(new Event('pagehide')); // the immediate write of a pending save
      if (i >= 3) xs.push(performance.now() - t0);
    }
    return xs;
  }, RUNS));
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('ombrel-deadlines')).items.length);
  if (stored !== n) throw new Error(`stored ${stored} deadlines, expected ${n}`);
  if (page.errors.length) throw page.errors[0];
  await page.context().close();
  return out;
}

await build();
const app = await openApp();
try {
  console.log(`median of ${RUNS} runs, ms. A full render is a page switch (read-outs, page area built, parsed and wired).`);
  console.log('  script: the switch itself (page scripts, markup, parsing, wiring)');
  console.log('  +layout: script, then style and layout of the new page area forced at once');
  console.log('  frame: from the switch until the frame that shows it is done (style, layout, paint, and the wait for that frame)');
  console.log('  save: the document serialised and written to local storage');
  const f = (x) => x.toFixed(1).padStart(7);
  for (const n of SIZES) {
    const r = await measure(app, n);
    console.log(`${n} deadlines (${r.kib} KiB stored)`);
    console.log(`  ${'page'.padEnd(14)} ${'rows'.padStart(5)} ${'script'.padStart(7)} ${'+layout'.padStart(7)} ${'frame'.padStart(7)}`);
    for (const p of PAGES) console.log(`  ${p.padEnd(14)} ${String(r[p].rows).padStart(5)} ${f(r[p].script)} ${f(r[p].layout)} ${f(r[p].frame)}`);
    console.log(`  save ${r.save.toFixed(1)}`);
  }
} finally {
  await app.close();
}
