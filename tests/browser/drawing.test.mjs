// The scene renderer on the page: the showcase scene (tests/render/showcase, ?content=showcase)
// in headless Chromium with WebGL2 in software, on a phone held upright at three device pixels
// per point. The screenshot is kept under build/screenshots for people to look at.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, countPixels as count, launchChromium, looks, measureFps, repo, startServer, webDir } from './harness.mjs';
import { decodePng } from './png.mjs';

const kViewport = { width: 390, height: 844 };
const kScale = 3;
const { leaderYellow: yellow, followerOrange: orange, policeBlue, street } = looks;

describe('the scene renderer on the page', () => {
  let server, browser, page;
  const consoleErrors = [];

  before(async () => {
    server = await startServer(webDir);
    process.once('exit', () => server.child.kill());
    browser = await launchChromium(chromium);
    const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    page = await context.newPage();
    collectErrors(page, consoleErrors);
    await page.goto(`${server.address}?content=showcase`);
    // The game runs, and the loading screen over it has faded out.
    await page.waitForFunction(
      () => typeof window.crowdState === 'function' && window.crowdState().frames > 3 && document.getElementById('loading').style.display === 'none',
      null,
      { timeout: 60000 },
    );
  });

  after(async () => {
    await browser?.close();
    if (server) process.kill(server.pid);
  });

  test('the scene is drawn in batches into a canvas within the pixel budget, stretched by the browser', async () => {
    const s = await page.evaluate(() => window.crowdState());
    assert.equal(s.error, '');
    assert.equal(s.scene, 'showcase');
    // The game's screen is the device's pixels; the canvas's backing store, which the browser
    // stretches onto them, holds fewer: never more than the budget, never below a pixel a point
    // (where dynamic resolution may take it), in the screen's shape.
    assert.equal(s.width, kViewport.width * kScale);
    assert.equal(s.height, kViewport.height * kScale);
    const shown = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const box = canvas.getBoundingClientRect();
      return [canvas.width, canvas.height, box.width, box.height];
    });
    const [width, height] = shown;
    assert.ok(width * height <= 1.4e6, `canvas ${width}x${height}`);
    assert.ok(width >= kViewport.width && height >= kViewport.height, `canvas ${width}x${height}`);
    assert.ok(Math.abs(width / height - kViewport.width / kViewport.height) < 0.01, `canvas ${width}x${height}`);
    assert.deepEqual(shown.slice(2), [kViewport.width, kViewport.height], 'the canvas fills the page');
    assert.ok(s.instances > 80, `${s.instances} instances drawn`);
    // A batch per mesh and picture, not a draw per object.
    assert.ok(s.drawCalls >= 8 && s.drawCalls < s.instances / 2, `${s.drawCalls} draw calls for ${s.instances} instances`);
    assert.deepEqual(consoleErrors, []);
  });

  test('the phone screenshot shows the street, the leader, the crowd and the police', async () => {
    const shot = await page.screenshot();
    const dir = path.join(repo, 'build', 'screenshots');
    mkdirSync(dir, { recursive: true });
    writeFileSync(path.join(dir, 'showcase_phone.png'), shot);
    const picture = decodePng(shot);
    const samples = (picture.width / 2) * (picture.height / 2);
    assert.ok(count(picture, street) > samples * 0.25, 'the street fills much of the screen');
    assert.ok(count(picture, yellow) > 200, 'the leader in yellow');
    assert.ok(count(picture, orange) > 2000, 'the followers in orange');
    assert.ok(count(picture, policeBlue) > 500, 'the police car and officers in blue');
  });

  test('frames keep coming (the rate is printed, not asserted)', async () => {
    const { frames } = await page.evaluate(() => window.crowdState());
    const fps = await measureFps(page, 3000);
    console.log(`showcase at ${kViewport.width}x${kViewport.height}, scale ${kScale}: ${fps.toFixed(1)} frames a second`);
    assert.ok((await page.evaluate(() => window.crowdState())).frames > frames);
  });
});
