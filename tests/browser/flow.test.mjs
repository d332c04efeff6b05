// From a first visit to level 2 on a phone, as a player goes: a tap on the start screen, level 1
// played to the win (the bot steers through ?autoplay=steer and leaves the screens to us), a tap
// on the result screen's button once it has counted the award, level 2; then a reload keeps the
// coin total.
//
// The phone is 390 × 844 points at one device pixel a point: the level plays at real frame time,
// and at three device pixels SwiftShader draws it too slowly for the bot's steering to stay
// sharp (it decides every few frames) and for the run to stay short.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, openSession, repo } from './harness.mjs';
import { decodePng, pixelAt } from './png.mjs';

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 1, hasTouch: true, isMobile: true };
const kAward = 500;

// The middle of the green button on a picture, in picture pixels, or null: where a player sees it.
function greenButton(picture) {
  let n = 0, sx = 0, sy = 0;
  for (let y = Math.floor(picture.height / 2); y < picture.height; y += 2) {
    for (let x = 0; x < picture.width; x += 2) {
      const [r, g, b] = pixelAt(picture, x, y);
      if (g > 150 && g > r + 70 && g > b + 50) {
        n++;
        sx += x;
        sy += y;
      }
    }
  }
  return n > 200 ? { x: sx / n, y: sy / n } : null;
}

describe('from the start screen through a win to level 2, on a phone', () => {
  let server, browser, close, context, page;
  const consoleErrors = [];

  const state = () => page.evaluate(() => window.crowdState());
  const waitFor = (predicate, arg, timeout) => page.waitForFunction(predicate, arg, { timeout, polling: 200 });
  const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('crowd-prefs') || '{}'));

  before(async () => {
    ({ server, browser, close } = await openSession(chromium));
    context = await browser.newContext(kPhone);  // a fresh profile: no stored preferences
    page = await context.newPage();
    collectErrors(page, consoleErrors);
    await page.goto(`${server.address}?autoplay=steer`);
    await waitFor(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex === 1 &&
                        window.crowdState().frames > 10, null, 60000);
  });

  after(() => close?.());

  test('a win counts 500 coins, the result button goes on to level 2, and a reload keeps the coins', async () => {
    const first = await state();
    assert.equal(first.error, '');
    assert.equal(first.autoplay, true);
    assert.equal(first.coins, 0, 'a first visit has coins');

    // The start screen holds the level still until a tap.
    await page.waitForTimeout(1500);
    assert.deepEqual((await state()).leader, first.leader, 'the leader moved before the start screen was tapped');
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height * 0.72);

    await waitFor(() => window.crowdState().resultScreen, null, 150000);
    const won = await state();
    assert.equal(won.sceneIndex, 1);
    assert.ok(won.crowd >= 5, `won with a crowd of ${won.crowd}`);
    // The award is paid when the count-up ends; a player waits for it before tapping on.
    await waitFor((award) => window.crowdState().coins === award, kAward, 60000);
    const shot = await page.screenshot();
    mkdirSync(path.join(repo, 'build', 'screenshots'), { recursive: true });
    writeFileSync(path.join(repo, 'build', 'screenshots', 'flow_result_phone.png'), shot);
    assert.equal((await state()).sceneIndex, 1, 'the bot went on by itself');

    const button = greenButton(decodePng(shot));
    assert.ok(button, 'no green button on the result screen');
    await page.touchscreen.tap(button.x / kPhone.deviceScaleFactor, button.y / kPhone.deviceScaleFactor);
    await waitFor(() => window.crowdState().sceneIndex === 2, null, 60000);
    const next = await state();
    assert.equal(next.scene, 'level2');
    assert.equal(next.resultScreen, false);
    assert.equal(next.coins, kAward);
    const prefs = await stored();
    assert.equal(prefs.floats?.Coins, kAward, 'the coin total is not stored');
    assert.equal(prefs.ints?.CurrentScene, 2);

    await page.reload();
    await waitFor(() => typeof window.crowdState === 'function' && window.crowdState().frames > 3, null, 60000);
    const again = await state();
    assert.equal(again.error, '');
    assert.equal(again.coins, kAward, 'the reload lost the coins');
    assert.deepEqual(consoleErrors, []);
  });
});
