import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import { openApp } from './lib/browser.mjs';

let app;
before(async () => { app = await openApp(); });
after(async () => { await app.close(); });

test('the start redirect leads to the deadline page without a history entry', async () => {
  const page = await app.newPage({ path: '/' });
  await page.waitForURL('**/ombrel-deadlines/index.html');
  assert.equal(await page.title(), 'Ombrel Ruduziraz');
  // the redirect replaced itself: going back leaves the origin instead of returning to it
  await page.goBack();
  assert.equal(page.url(), 'about:blank');
  assert.deepEqual(page.errors, []);
});
