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
  assert.equal(await page.evaluate(() => history.length), 1);
  assert.deepEqual(page.errors, []);
});
