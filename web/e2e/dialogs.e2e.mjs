// Stacked dialogs and the confirmation box, exercised on the frame's own dialog
// module, bundled on its own into a blank page.
import { test, after, before } from 'node:test';
import assert from 'node:assert/strict';
import * as esbuild from 'esbuild';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './lib/browser.mjs';

const DIALOG = fileURLToPath(new URL('../src/frame/dialog.js', import.meta.url));
let browser;
let script;
before(async () => {
  const out = await esbuild.build({
    stdin: { contents: `import * as d from ${JSON.stringify(DIALOG)}; window.D = d;`, resolveDir: '.' },
    bundle: true, format: 'iife', write: false,
  });
  script = out.outputFiles[0].text;
  browser = await launchBrowser();
});
after(async () => { await browser.close(); });

async function blank() {
  const page = await browser.newPage();
  await page.setContent('<body></body>');
  await page.addScriptTag({ content: script });
  return page;
}

test('Escape closes only the topmost dialog; the one below keeps what was typed', async () => {
  const page = await blank();
  await page.evaluate(() => {
    D.dialog('<input id="half">', () => {});
    document.querySelector('#half').value = 'halb ausgefüllt';
    D.dialog('<p>oben</p>', () => {}, 'brief');
  });
  assert.equal(await page.locator('.ov').count(), 2);
  assert.equal(await page.locator('.ov .dlg.brief').count(), 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.ov').count(), 1);
  assert.equal(await page.inputValue('#half'), 'halb ausgefüllt');
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('.ov').count(), 0);
  assert.equal(await page.evaluate(() => D.anyDialog()), false);
  await page.keyboard.press('Escape'); // nothing left: no error
});

test('a close action called twice, or a lower dialog closed first, leaves the others alone', async () => {
  const page = await blank();
  const left = await page.evaluate(() => {
    const closeA = D.dialog('<p id="a">a</p>');
    D.dialog('<p id="b">b</p>');
    closeA();
    closeA();
    return document.querySelectorAll('.ov').length;
  });
  assert.equal(left, 1);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#b').count(), 0);
});

test('the confirmation runs its action only on the confirming button', async () => {
  const page = await blank();
  await page.evaluate(() => {
    window.ran = 0;
    window.ask = () => D.confirmBox('Wirklich <b>?', 'Text & "mehr"', 'Löschen', () => { window.ran++; });
  });
  const ran = () => page.evaluate(() => window.ran);
  await page.evaluate(() => ask());
  assert.equal(await page.locator('.ov .hd').textContent(), 'Wirklich <b>?');
  assert.equal(await page.locator('.ov .muted').textContent(), 'Text & "mehr"');
  await page.keyboard.press('Escape');
  await page.evaluate(() => ask());
  await page.locator('.ov').dispatchEvent('mousedown');
  await page.evaluate(() => ask());
  await page.click('.ov [data-x]');
  assert.equal(await ran(), 0);
  await page.evaluate(() => ask());
  await page.click('.ov [data-ok]');
  assert.equal(await ran(), 1);
  assert.equal(await page.locator('.ov').count(), 0);
});
