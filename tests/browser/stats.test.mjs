// The drawing's own figures on a phone (390 x 844 points, three device pixels a point, touch):
// ?stats=1 shows fps, frame time, draws, triangles and the scene's scale at the bottom left, the
// page's state hook reports the same, and the UI shades at most half a pixel per screen pixel on
// the start screen and with the settings panel open.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, openSession } from './harness.mjs';
import { decodePng, pixelAt } from './png.mjs';

const kViewport = { width: 390, height: 844 };
const kScale = 3;
const tapToPlay = (page) => page.touchscreen.tap(kViewport.width / 2, kViewport.height * 0.72);

// Pixels of the overlay's band (dark) and its text (pale green) in the bottom-left corner.
function overlayPixels(picture) {
  let band = 0, text = 0;
  const w = Math.floor(picture.width * 0.25), h = Math.floor(picture.height * 0.05);
  for (let y = picture.height - h; y < picture.height; y += 2) {
    for (let x = 0; x < w; x += 2) {
      const [r, g, b] = pixelAt(picture, x, y);
      if (r < 75 && g < 80 && b < 95) band++;
      if (g > 200 && r > 150 && b < 190 && g > b + 40) text++;
    }
  }
  return { band, text };
}

describe('the drawing figures on a phone', () => {
  let session;
  const consoleErrors = [];

  before(async () => {
    session = await openSession(chromium);
  });
  after(() => session?.close());

  async function open(query) {
    const context = await session.browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    collectErrors(page, consoleErrors);
    await page.goto(`${session.server.address}${query}`);
    // Half a second of frames: the overlay's figures are averaged over that long.
    await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().frames > 10 &&
                               window.crowdState().fps > 0, null, { timeout: 60000, polling: 200 });
    return { context, page };
  }

  test('?stats=1 shows the figures over the game; without it the corner is the game', async () => {
    const { context, page } = await open('?level=1&stats=1');
    const s = await page.evaluate(() => window.crowdState());
    assert.equal(s.error, '');
    assert.ok(s.fps > 0 && s.frameMs > 0, `fps ${s.fps}, ${s.frameMs} ms`);
    assert.ok(s.drawCalls > 5 && s.triangles > 1000, `${s.drawCalls} draws, ${s.triangles} triangles`);
    assert.ok(s.resolutionScale >= 0.5 && s.resolutionScale <= 1, `scale ${s.resolutionScale}`);
    const shown = overlayPixels(decodePng(await page.screenshot()));
    assert.ok(shown.band > 500 && shown.text > 50, `band ${shown.band}, text ${shown.text} samples`);
    await context.close();

    const plain = await open('?level=1');
    const hidden = overlayPixels(decodePng(await plain.page.screenshot()));
    assert.ok(hidden.text < shown.text / 10, `text samples without ?stats=1: ${hidden.text}`);
    await plain.context.close();
  });

  test('the UI shades at most half a pixel per screen pixel on the start screen and under the settings panel', async () => {
    const { context, page } = await open('?level=1');
    const start = await page.evaluate(() => window.crowdState().uiCoverage);
    assert.ok(start > 0.05 && start <= 0.5, `start screen: ${start}`);
    await tapToPlay(page);
    await page.waitForTimeout(1000);
    const play = await page.evaluate(() => window.crowdState().uiCoverage);
    await page.touchscreen.tap(kViewport.width - 40, 46);  // the gear
    await page.waitForFunction((before) => window.crowdState().uiCoverage > before + 0.1, play, { timeout: 60000, polling: 200 });
    const settings = await page.evaluate(() => window.crowdState().uiCoverage);
    assert.ok(play > 0 && play <= 0.5, `play: ${play}`);
    assert.ok(settings <= 0.5, `settings panel: ${settings}`);
    assert.deepEqual(consoleErrors, []);
    await context.close();
  });
});
