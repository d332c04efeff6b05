// A lost GL context on a phone (390 x 844 points, three device pixels a point, touch): the page
// pauses the game and says so over the canvas; when the browser gives the context back, the level
// is drawn again and the game goes on from where it stood. WEBGL_lose_context plays the browser
// (through the page's hook: the canvas is the game's worker's). Both with the game in its worker
// and on the page's thread (?worker=0).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, countPixels, looks, openSession } from './harness.mjs';
import { decodePng } from './png.mjs';

// The longest step a real frame takes (a stall is cut to it).
const kLongestFrame = 0.25;
const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

for (const mode of ['worker', 'page']) describe(`a lost GL context on a phone, the game in the ${mode}`, () => {
  let session, page;
  const consoleErrors = [];
  const state = () => page.evaluate(() => window.crowdState());
  const waitFor = (predicate, arg, timeout = 60000) => page.waitForFunction(predicate, arg, { timeout, polling: 100 });
  const streetPixels = async () => countPixels(decodePng(await page.screenshot()), looks.street, 4);
  const status = () => page.evaluate(() => {
    const line = document.getElementById('status');
    return { text: line.textContent, shown: getComputedStyle(line).display !== 'none' };
  });

  before(async () => {
    session = await openSession(chromium);
    const context = await session.browser.newContext(kPhone);
    page = await context.newPage();
    collectErrors(page, consoleErrors);
    // The bot steers the leader (the screens are left to us): the level moves on its own.
    await page.goto(`${session.server.address}?level=1&autoplay=steer${mode === 'page' ? '&worker=0' : ''}`);
    await waitFor(() => typeof window.crowdState === 'function' && window.crowdState().frames > 10, null, 60000);
    assert.equal((await state()).inWorker, mode === 'worker');
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height * 0.72);
    await waitFor(() => window.crowdState().leader && Math.abs(window.crowdState().leader.z) > 0.5 &&
                        window.crowdState().frames > 40);
  });

  after(() => session?.close());

  test('the game pauses with a message while the context is lost, and goes on where it stood once it is back', async () => {
    // How fast the leader goes in the game's own time: the yardstick for "where it stood". The game
    // steps by real elapsed time, so a slow machine's first frames after the restore are long ones.
    const a = await state();
    await waitFor((frames) => window.crowdState().frames >= frames + 20, a.frames);
    const b = await state();
    const speed = Math.hypot(b.leader.x - a.leader.x, b.leader.z - a.leader.z) / (b.time - a.time);
    const drawnBefore = await streetPixels();
    assert.ok(drawnBefore > 2000, `the level shows its street before the loss (${drawnBefore} samples)`);

    await page.evaluate(() => window.crowdLoseContext(true));
    await waitFor(() => window.crowdState().contextLost);
    const lost = await state();
    const message = await status();
    assert.ok(message.shown && /picture was lost/i.test(message.text), `the page says what happened: "${message.text}"`);
    await page.waitForTimeout(1500);
    const still = await state();
    assert.equal(still.frames, lost.frames, 'frames ran while the context was lost');
    assert.deepEqual(still.leader, lost.leader, 'the leader moved while the game was paused');

    await page.evaluate(() => window.crowdLoseContext(false));
    await page.waitForFunction((frames) => window.crowdState().frames > frames, lost.frames, { timeout: 60000, polling: 'raf' });
    const back = await state();
    assert.equal(back.error, '');
    assert.equal(back.sceneIndex, lost.sceneIndex, 'the level was started again');
    assert.ok(back.crowd >= lost.crowd, `the crowd of ${lost.crowd} went back to ${back.crowd}`);
    assert.equal(back.coins, lost.coins);
    assert.equal(back.contextLost, false);
    // From where it stood: the game's clock took only the frames since the restore (the first of
    // them one ordinary step, none longer than the longest frame), never the time it stood still,
    // and the leader went no further than that time allows.
    const frames = back.frames - lost.frames;
    const ran = back.time - lost.time;
    assert.ok(ran <= 1 / 60 + (frames - 1) * kLongestFrame + 1e-6,
              `the game's clock ran ${ran.toFixed(3)} s over ${frames} frames after the restore`);
    const moved = Math.hypot(back.leader.x - lost.leader.x, back.leader.z - lost.leader.z);
    // The bot's leader speeds up and turns, so its speed is known only roughly: allow twice it over
    // the time the clock ran since the restore (a few frames, well short of the 1.5 s stand).
    assert.ok(moved <= 2 * speed * ran + 0.2,
              `the leader is ${moved.toFixed(2)} from where it stood after ${ran.toFixed(3)} s (${speed.toFixed(2)} a second)`);
    assert.equal((await status()).shown, false, 'the message stays after the restore');

    const drawnAfter = await streetPixels();
    assert.ok(drawnAfter > drawnBefore * 0.5, `the level is drawn again (${drawnAfter} street samples against ${drawnBefore})`);
    await waitFor((at) => {
      const s = window.crowdState();
      return Math.hypot(s.leader.x - at.x, s.leader.z - at.z) > 0.2;
    }, back.leader);
    assert.deepEqual(consoleErrors, []);
  });
});
