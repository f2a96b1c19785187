// Sparkle canvas of the purple main buttons (class "mbtn"): lavender sparks
// rise from the button's lower edge all the time and burst from its centre at
// every click. The canvas is placed by the style sheet (canvas.magic); each
// button's frame loop ends by itself once the button has left the document.

/** Reduced motion, read once when the script starts. */
export const REDUCE = typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;

const AMBIENT_MAX = 26;
const BURST = 40;
const LIGHT = '#D4B5FE';
const DEEP = '#B48AF7';

// A spark's glow is what a canvas shadow in DEEP with a blur of 6 draws under
// its circle. Blurring anew for every spark in every frame is most of a
// frame's cost in a software renderer, so each glow is rendered once per
// radius (in steps of 1/50 px) and buffer scale, and then only copied.
const GLOW_BLUR = 6;
const GLOW_STEP = 50;
const glows = new Map();

function glow(r, dpr) {
  const step = Math.round(r * GLOW_STEP);
  const key = step * 8 + dpr;
  let g = glows.get(key);
  if (g) return g;
  const rad = (step / GLOW_STEP) * dpr; // in buffer pixels
  const half = Math.ceil(rad + GLOW_BLUR * 2);
  const size = half * 2;
  const c = document.createElement('canvas');
  c.width = size;
  c.height = size;
  const x = c.getContext('2d');
  if (x) {
    // the circle itself lies one sprite width to the left, outside; only its shadow falls inside
    x.shadowColor = DEEP;
    x.shadowBlur = GLOW_BLUR;
    x.shadowOffsetX = size;
    x.beginPath();
    x.arc(half - size, half, rad, 0, Math.PI * 2);
    x.fill();
  }
  g = { c, half: half / dpr, size: size / dpr };
  glows.set(key, g);
  return g;
}

function burstSpark(W, H) {
  const a = Math.random() * Math.PI * 2;
  const sp = 1.5 + Math.random() * 3.5;
  return {
    x: W / 2,
    y: H / 2,
    vx: Math.cos(a) * sp,
    vy: Math.sin(a) * sp - 1,
    l: 1,
    d: 0.018 + Math.random() * 0.02,
    r: 1 + Math.random() * 1.8,
  };
}

function ambientSpark(W, H) {
  return {
    x: 28 + Math.random() * Math.max(1, W - 56),
    y: H - 36,
    vx: (Math.random() - 0.5) * 0.25,
    vy: -0.25 - Math.random() * 0.55,
    l: 1,
    d: 0.006 + Math.random() * 0.01,
    r: 0.6 + Math.random() * 1.2,
  };
}

/** Sets the particle effect up on one button; a button is set up only once. */
export function magic(btn) {
  if (!btn || btn.__magic) return;
  btn.__magic = 1;
  const cv = document.createElement('canvas');
  cv.className = 'magic';
  btn.insertBefore(cv, btn.firstChild);
  const ctx = cv.getContext('2d');
  const P = [];
  let W = 0;
  let H = 0;
  const dpr = Math.min(2, window.devicePixelRatio || 1);

  function size() {
    const r = cv.getBoundingClientRect();
    // Where the box around a button clips the canvas anyway, the style sheet
    // cuts the canvas's right and bottom edges (--cut-r, --cut-b) so that it
    // adds nothing to that box's scroll extent; the sparks keep the full field.
    const st = getComputedStyle(cv);
    const cutR = parseFloat(st.getPropertyValue('--cut-r')) || 0;
    const cutB = parseFloat(st.getPropertyValue('--cut-b')) || 0;
    W = r.width && r.width + cutR;
    H = r.height && r.height + cutB;
    cv.width = r.width * dpr;
    cv.height = r.height * dpr;
    if (ctx) ctx.setTransform(dpr, 0, 0, dpr, 0, 0);
  }
  // Measured when the observer first reports, right after the next layout, so
  // that setting a button up forces no layout while a page is being built; the
  // frame loop starts with that first measurement.
  const observed = typeof ResizeObserver === 'function';
  let start = null;
  if (observed) {
    new ResizeObserver(() => {
      size();
      if (start) start = start();
    }).observe(btn);
  } else size();

  btn.addEventListener('click', () => {
    if (REDUCE) return;
    for (let i = 0; i < BURST; i++) P.push(burstSpark(W, H));
  });
  if (REDUCE || !ctx) return;

  function frame() {
    if (!cv.isConnected) return;
    ctx.clearRect(0, 0, W, H);
    if (P.length < AMBIENT_MAX && Math.random() < 0.3) P.push(ambientSpark(W, H));
    for (let i = P.length - 1; i >= 0; i--) {
      const p = P[i];
      p.x += p.vx;
      p.y += p.vy;
      if (p.r > 1.5) p.vy += 0.03;
      p.l -= p.d;
      if (p.l <= 0) {
        P.splice(i, 1);
        continue;
      }
      ctx.globalAlpha = p.l * 0.9;
      const g = glow(p.r, dpr);
      ctx.drawImage(g.c, p.x - g.half, p.y - g.half, g.size, g.size);
      ctx.fillStyle = Math.random() < 0.5 ? LIGHT : DEEP;
      ctx.beginPath();
      ctx.arc(p.x, p.y, p.r, 0, Math.PI * 2);
      ctx.fill();
    }
    ctx.globalAlpha = 1;
    requestAnimationFrame(frame);
  }
  if (observed) start = frame;
  else frame();
}

/** Gives every main button of the document that has none yet its effect. */
export function applyMagic() {
  document.querySelectorAll('.mbtn').forEach(magic);
}
