// The fetch bridge: which requests become vl_fetch calls, what they send, and
// how the answers come back as responses.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, SETTINGS } from './lib/harness.mjs';

const VL = SETTINGS.portalBase;
const EMPTY = { body: null, headers: {} };

let h;
before(async () => { h = await startHarness(); });
after(async () => { await h?.close(); });

const b64 = (bytes) => Buffer.from(bytes).toString('base64');

// a request made in the page (FOREIGN stands for the other origin), and the
// FetchRequest it must send, or 'builtin' when it must reach the built-in fetch
const REQUESTS = [
  ['/api/x?y=1#frag', { url: `${VL}/api/x?y=1`, method: 'GET', ...EMPTY }],
  ['location.origin + "/.netlify/functions/f"', { url: `${VL}/.netlify/functions/f`, method: 'GET', ...EMPTY }, true],
  ['new URL("/api/u", location.href)', { url: `${VL}/api/u`, method: 'GET', ...EMPTY }, true],
  ['/api/caf%C3%A9 x', { url: `${VL}/api/caf%C3%A9%20x`, method: 'GET', ...EMPTY }],
  ['/api/', { url: `${VL}/api/`, method: 'GET', ...EMPTY }],
  ['/API/x', 'builtin'],
  ['/apix', 'builtin'],
  ['/api', 'builtin'],
  ['/%61pi/x', 'builtin'],
  ['/x/api/y', 'builtin'],
  ['FOREIGN + "/api/x"', 'builtin', true],
  ['location.origin.replace(/:\\d+$/, ":1") + "/api/x"', 'builtin', true],
  ['location.origin.replace("http:", "https:") + "/api/x"', 'builtin', true],
  ['http://[::1', 'builtin'],
];

test('which requests go to vl_fetch, and the FetchRequest each sends', async () => {
  const { page, calls } = await h.open('/blank.html');
  let keys;
  for (const [target, expected, isExpression] of REQUESTS) {
    calls.length = 0;
    const builtin = await page.evaluate(async ({ target, isExpression, foreign }) => {
      window.__builtinFetch.length = 0;
      const FOREIGN = foreign; // eslint-disable-line no-unused-vars
      const arg = isExpression ? eval(target) : target;
      await fetch(arg).catch(() => {});
      return window.__builtinFetch.length;
    }, { target, isExpression: !!isExpression, foreign: h.foreign });
    if (expected === 'builtin') {
      assert.equal(builtin, 1, target);
      assert.equal(calls.length, 0, target);
    } else {
      assert.equal(builtin, 0, target);
      assert.equal(calls.length, 1, target);
      assert.equal(calls[0].command, 'vl_fetch');
      assert.deepEqual(calls[0].args, expected, target);
      keys ??= Object.keys(JSON.parse(calls[0].json));
    }
  }
  assert.deepEqual(keys, ['url', 'method', 'body', 'headers']);
});

// options and request objects: method, body and headers
const OPTIONS = [
  ['lower-case method, text body, headers in any case',
    () => fetch('/api/o', { method: 'post', body: '{"a":1}', headers: { 'X-Token': 'abc', 'Content-Type': 'application/json' } }),
    { method: 'POST', body: '{"a":1}', headers: { 'content-type': 'application/json', 'x-token': 'abc' } }],
  ['an empty text body is sent as such',
    () => fetch('/api/o', { method: 'PUT', body: '' }),
    { method: 'PUT', body: '', headers: {} }],
  ['form data is not sent',
    () => { const f = new FormData(); f.append('a', '1'); return fetch('/api/o', { method: 'POST', body: f }); },
    { method: 'POST', body: null, headers: {} }],
  ['byte buffers are not sent',
    () => fetch('/api/o', { method: 'POST', body: new Uint8Array([1, 2]) }),
    { method: 'POST', body: null, headers: {} }],
  ['several values of one name are joined',
    () => fetch('/api/o', { headers: [['Accept', 'a/b'], ['accept', 'c/d']] }),
    { method: 'GET', body: null, headers: { accept: 'a/b, c/d' } }],
  ['headers the header list refuses give none',
    () => fetch('/api/o', { headers: { 'bad name': 'x', ok: 'y' } }),
    { method: 'GET', body: null, headers: {} }],
  ["a request object: its method, not its body or headers",
    () => fetch(new Request('/api/o', { method: 'PATCH', body: 'b', headers: { 'x-r': '1' } })),
    { method: 'PATCH', body: null, headers: {} }],
  ["the options' method wins over the request object's",
    () => fetch(new Request('/api/o', { method: 'DELETE' }), { method: 'get' }),
    { method: 'GET', body: null, headers: {} }],
];

test('method, body and headers of a bridged request', async () => {
  const { page, calls } = await h.open('/blank.html');
  for (const [name, make, expected] of OPTIONS) {
    calls.length = 0;
    await page.evaluate(`(${make})().then(() => 0)`);
    assert.equal(calls.length, 1, name);
    assert.deepEqual(calls[0].args, { url: `${VL}/api/o`, ...expected }, name);
  }
});

// a FetchResponse (or a refusal) and what the page's request gives
const ANSWERS = [
  ['text body with headers',
    { ok: true, value: { status: 200, headers: { 'content-type': 'text/plain;charset=utf-8', 'x-a': 'b' }, body: b64(Buffer.from('grüße')) } },
    { status: 200, statusText: '', bytes: [...Buffer.from('grüße')], type: 'text/plain;charset=utf-8', xa: 'b' }],
  ['binary body, byte for byte',
    { ok: true, value: { status: 200, headers: {}, body: b64([0, 255, 128, 10]) } },
    { status: 200, statusText: '', bytes: [0, 255, 128, 10] }],
  ['empty body', { ok: true, value: { status: 200, headers: {}, body: '' } }, { status: 200, statusText: '', bytes: [] }],
  ['error statuses are answers', { ok: true, value: { status: 404, headers: {}, body: b64(Buffer.from('nope')) } },
    { status: 404, statusText: '', bytes: [...Buffer.from('nope')] }],
  ['204 has no body', { ok: true, value: { status: 204, headers: {}, body: '' } }, { status: 204, statusText: '', bytes: [] }],
  ['304 has no body', { ok: true, value: { status: 304, headers: {}, body: '' } }, { status: 304, statusText: '', bytes: [] }],
  ['a status a response cannot carry', { ok: true, value: { status: 600, headers: {}, body: '' } }, { rejected: 'RangeError' }],
  ['a body that is not Base64', { ok: true, value: { status: 200, headers: {}, body: '*not base64*' } }, { rejected: 'InvalidCharacterError' }],
  ['the refusal of vl_fetch', { ok: false, error: 'nicht erlaubt' }, { rejected: 'nicht erlaubt' }],
  ['a failed exchange', { ok: false, error: 'Could not resolve host: portal' }, { rejected: 'Could not resolve host: portal' }],
];

test('answers of vl_fetch become responses; refusals reject the request with their text', async () => {
  const { page, session } = await h.open('/blank.html');
  for (const [name, answer, expected] of ANSWERS) {
    session.reply = () => answer;
    const got = await page.evaluate(async () => {
      try {
        const r = await fetch('/api/answer');
        const out = { status: r.status, statusText: r.statusText };
        if (r.headers.get('x-a')) out.xa = r.headers.get('x-a');
        if (r.headers.get('content-type')) out.type = r.headers.get('content-type');
        out.bytes = Array.from(new Uint8Array(await r.arrayBuffer()));
        return out;
      } catch (e) {
        return { rejected: typeof e === 'string' ? e : e.name };
      }
    });
    assert.deepEqual(got, expected, name);
  }
});

test('outstanding requests settle with their own answers, in any order', async () => {
  const { page, session } = await h.open('/blank.html');
  // all three are held until all three are out, then answered last sent first,
  // each once the page has taken in the one before
  const held = new Map();
  let allOut;
  const out = new Promise((ok) => { allOut = ok; });
  session.reply = (command, args) => new Promise((ok) => {
    held.set(Number(new URL(args.url).searchParams.get('n')), ok);
    if (held.size === 3) allOut();
  });
  const answer = (n) => ({ ok: true, value: { status: 200, headers: {}, body: b64(Buffer.from(`answer ${n}`)) } });
  const texts = page.evaluate(async () => {
    const order = (window.__order = []);
    const all = [1, 2, 3].map((n) => fetch(`/api/slow?n=${n}`).then((r) => r.text()).then((t) => { order.push(n); return t; }));
    return { texts: await Promise.all(all), order };
  });
  await out;
  for (const n of [3, 2, 1]) {
    held.get(n)(answer(n));
    await page.waitForFunction((k) => window.__order.includes(k), n);
  }
  assert.deepEqual(await texts, { texts: ['answer 1', 'answer 2', 'answer 3'], order: [3, 2, 1] });
});

test('without an invoke bridge, portal requests fall back to the built-in fetch', async () => {
  const { page, calls } = await h.open('/blank.html', { bridge: false });
  const r = await page.evaluate(async () => {
    const status = await fetch('/api/x?y=1').then((x) => x.status);
    return { status, builtin: window.__builtinFetch };
  });
  assert.deepEqual(r, { status: 404, builtin: ['/api/x?y=1'] });
  assert.equal(calls.length, 0);
});
