// The page's frame loop on a phone held upright at three device pixels a point: it runs from the
// display's callbacks (requestAnimationFrame), starts no more game frames than the display gives
// callbacks, and a finger's drag reaches the leader within a few display frames.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, openSession } from './harness.mjs';

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// In the game's worker (the default) and on the page's thread (?worker=0).
for (const [mode, query] of [['worker', ''], ['page', '&worker=0']]) describe(`frame pacing on a phone, the game in the ${mode}`, () => {
  let browser, close, server, page, cdp;
  const consoleErrors = [];
  const waitFor = (predicate, arg, timeout = 60000) => page.waitForFunction(predicate, arg, { timeout, polling: 50 });
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });

  before(async () => {
    ({ server, browser, close } = await openSession(chromium));
    const context = await browser.newContext(kPhone);
    page = await context.newPage();
    collectErrors(page, consoleErrors);
    cdp = await context.newCDPSession(page);
    await page.goto(`${server.address}?level=1${query}`);
    await waitFor(() => typeof window.crowdState === 'function' && window.crowdState().frames > 3);
    assert.equal(await page.evaluate(() => window.crowdState().inWorker), mode === 'worker');
  });
  after(() => close?.());

  test('game frames start only in display callbacks, and at 60 on a display of about 60 in nearly every one', async () => {
    // The page's own count of animation frames beside the game's: the game's loop must not run
    // more often than the browser's, whatever the game's target rate.
    const counts = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const first = window.crowdState();
          let pageCallbacks = 0;
          const started = performance.now();
          const tick = () => {
            pageCallbacks++;
            // 40 callbacks, however long a loaded machine takes for them.
            if (pageCallbacks < 40 && performance.now() - started < 60000) requestAnimationFrame(tick);
            else {
              const last = window.crowdState();
              resolve({
                pageCallbacks,
                callbacks: last.displayCallbacks - first.displayCallbacks,
                started: last.framesStarted - first.framesStarted,
                frames: last.frames - first.frames,
                interval: last.displayInterval,
                seconds: (performance.now() - started) / 1000,
              });
            }
          };
          requestAnimationFrame(tick);
        }),
    );
    console.log(`pacing: ${counts.started} game frames in ${counts.callbacks} display callbacks ` +
                `(${counts.pageCallbacks} seen by the page) in ${counts.seconds.toFixed(1)} s, display interval ${counts.interval.toFixed(1)} ms`);
    assert.ok(counts.pageCallbacks >= 40, `only ${counts.pageCallbacks} animation frames in a minute`);
    assert.ok(counts.started <= counts.callbacks, `${counts.started} frames started in ${counts.callbacks} callbacks`);
    // The game's worker has display callbacks of its own, and its count reaches the page a message
    // late at either end: one callback either way.
    assert.ok(counts.callbacks <= counts.pageCallbacks + 2, `the game counted ${counts.callbacks} callbacks, the page ${counts.pageCallbacks}`);
    assert.equal(counts.frames, counts.started, 'every frame started ran');
    // The display here runs at 60 or slower (a software GPU), the game's target is 60: skipping
    // a callback would halve the rate for nothing.
    assert.ok(counts.started >= counts.callbacks * 0.9, `${counts.started} frames started in ${counts.callbacks} callbacks`);
  });

  test('a touch drag moves the leader within 3 display frames of the touch', async () => {
    const { releases } = await page.evaluate(() => window.crowdState());
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height * 0.72);
    await waitFor((n) => window.crowdState().releases > n, releases);
    // A first drag until the leader walks (the camera's opening move lets it only then), then
    // the finger goes up and the leader stands.
    const { leader } = await page.evaluate(() => window.crowdState());
    await touch('touchStart', [[195, 700]]);
    for (let i = 1; i <= 5; i++) await touch('touchMove', [[195, 700 - i * 20]]);
    await waitFor((z) => window.crowdState().leader.z > z + 1, leader.z);
    await touch('touchEnd', []);
    await page.waitForTimeout(300);
    // Each display callback's count and the leader's place, from the page's side; the touch's
    // arrival in the page marks the callback count it came at.
    await page.evaluate(() => {
      window.pacingLog = { marks: [], seen: [] };
      window.addEventListener('touchmove', () => window.pacingLog.marks.push(window.crowdState().displayCallbacks), { capture: true });
      const tick = () => {
        const s = window.crowdState();
        window.pacingLog.seen.push([s.displayCallbacks, s.leader.z]);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.waitForTimeout(200);
    await touch('touchStart', [[195, 700]]);
    await touch('touchMove', [[195, 560]]);
    await page.waitForTimeout(1000);
    await touch('touchEnd', []);
    const { marks, seen } = await page.evaluate(() => window.pacingLog);
    assert.ok(marks.length >= 1, 'the touch never reached the page');
    const at = marks[0];
    const before = seen.filter(([c]) => c <= at);
    assert.ok(before.length > 0, 'nothing was seen before the touch');
    const z0 = before[before.length - 1][1];
    const moved = seen.find(([c, z]) => c > at && Math.abs(z - z0) > 1e-3);
    assert.ok(moved, `the leader never moved after the touch (at ${z0})`);
    const latency = moved[0] - at;
    console.log(`touch to leader (the game in the ${mode}): ${latency} display frames`);
    assert.ok(latency <= 3, `the leader moved ${latency} display frames after the touch`);
    assert.deepEqual(consoleErrors, []);
  });
});
