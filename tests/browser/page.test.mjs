// The web build in a real browser: Debian's Chromium, headless, rendering WebGL2 in software,
// emulating a phone with a touch screen. Touches go in through the browser's own input pipeline
// and must come out in the engine (window.crowdState) and on the screen (the marker).
//
// CROWD_WEB_DIR names the built page (default: build/web/apps/web in this repository).
import assert from 'node:assert/strict';
import { accessSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, launchChromium, repo, startServer, webDir } from './harness.mjs';
import { decodePng, pixelAt } from './png.mjs';

// What GlRenderer draws: the clear colour, the held marker, and the faint mark of a release.
const kClear = [24, 28, 40];
const kMarker = [255, 136, 0];
const kReleased = kClear.map((c, i) => Math.round(c + (kMarker[i] - c) * 0.35));

// A phone held upright, two device pixels per CSS pixel.
const kViewport = { width: 390, height: 844 };
const kScale = 2;

function assertColour(actual, expected, where) {
  const close = actual.every((c, i) => Math.abs(c - expected[i]) <= 3);
  assert.ok(close, `${where}: expected about rgb(${expected}), saw rgb(${actual})`);
}

// The engine's pointer for a CSS point of the page: device pixels, origin bottom-left.
function enginePoint(x, y) {
  return { x: x * kScale, y: (kViewport.height - y) * kScale };
}

describe('the web build in Chromium', () => {
  let server, browser, context, page, cdp;
  const consoleErrors = [];

  const state = () => page.evaluate(() => window.crowdState());
  const waitFor = (predicate, arg) => page.waitForFunction(predicate, arg, { timeout: 60000 });
  const waitFrames = async (count) => {
    const { frames } = await state();
    await waitFor((n) => window.crowdState().frames >= n, frames + count);
  };
  const screenshot = async () => decodePng(await page.screenshot());
  // The screenshot is in device pixels from the top-left, like the page's CSS points × scale.
  const colourAt = (picture, x, y) => pixelAt(picture, x * kScale, y * kScale);
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });

  before(async () => {
    try {
      accessSync(path.join(webDir, 'sw.js'));
    } catch {
      throw new Error(`no built page in ${webDir}: run cmake --preset web && cmake --build --preset web --target crowd_web`);
    }
    server = await startServer(webDir);
    // Even when this process ends early, the server goes with it.
    process.once('exit', () => server.child.kill());
    browser = await launchChromium(chromium);
    context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    page = await context.newPage();
    collectErrors(page, consoleErrors);
    cdp = await context.newCDPSession(page);
    // The pointer tests run over the signals sample, a still scene that costs the software GPU
    // little: every level is a street in motion, and a tab drawing one at full rate leaves too
    // little for the other tabs these tests open.
    await page.goto(`${server.address}?sample=signals`);
    await waitFor(() => typeof window.crowdState === 'function' && window.crowdState().frames > 0);
  });

  after(async () => {
    await browser?.close();
    if (server) process.kill(server.pid);
  });

  test('the page runs the boot scene in a WebGL2 canvas sized in device pixels', async () => {
    const s = await state();
    assert.equal(s.error, '');
    assert.notEqual(s.scene, '');
    assert.equal(s.width, kViewport.width * kScale);
    assert.equal(s.height, kViewport.height * kScale);
    // The canvas is the game's worker's, which draws on it with WebGL2.
    assert.equal(s.inWorker, true, 'the game runs in its worker');
    assert.ok(s.drawCalls > 0, 'nothing drawn');
    assert.equal(await page.locator('#status').isVisible(), false, 'the status line still shows');
    assert.deepEqual(consoleErrors, []);
  });

  test('frames keep coming', async () => {
    const { frames } = await state();
    await waitFor((n) => window.crowdState().frames >= n, frames + 10);
  });

  test('a tap presses and releases the pointer where the finger was', async () => {
    const before = await state();
    await page.touchscreen.tap(100, 200);
    await waitFor((n) => window.crowdState().releases > n, before.releases);
    const after = await state();
    assert.equal(after.presses, before.presses + 1);
    assert.equal(after.pointerDown, false);
    const expected = enginePoint(100, 200);
    assert.ok(Math.abs(after.pointerX - expected.x) <= kScale, `pointer x ${after.pointerX}, expected ${expected.x}`);
    assert.ok(Math.abs(after.pointerY - expected.y) <= kScale, `pointer y ${after.pointerY}, expected ${expected.y}`);
  });

  // The marks are drawn only where no camera draws a scene (over the clear colour), and no scene the
  // page opens is of that kind any more (the levels, the samples and the showcase all have a camera;
  // the empty level that had none is gone): the test waits for one.
  const noEmptyScene = 'no scene without a camera to draw the marks over';
  test('a drag moves the held pointer and the marker follows the finger', { skip: noEmptyScene }, async () => {
    const empty = await screenshot();
    assertColour(colourAt(empty, 260, 500), kClear, 'before the drag, at its end point');

    await touch('touchStart', [[120, 300]]);
    for (let i = 1; i <= 5; i++) await touch('touchMove', [[120 + i * 28, 300 + i * 40]]);
    const end = enginePoint(260, 500);
    await waitFor(
      (p) => {
        const s = window.crowdState();
        return s.pointerDown && Math.abs(s.pointerX - p.x) <= 2 && Math.abs(s.pointerY - p.y) <= 2;
      },
      end,
    );
    await waitFrames(2);
    const held = await screenshot();
    assertColour(colourAt(held, 260, 500), kMarker, 'under the held finger');
    assertColour(colourAt(held, 120, 300), kClear, 'where the drag began');
    assertColour(colourAt(held, 20, 20), kClear, 'in the corner');

    const { releases } = await state();
    await touch('touchEnd', []);
    await waitFor((n) => window.crowdState().releases > n && !window.crowdState().pointerDown, releases);
    await waitFrames(2);
    const released = await screenshot();
    assertColour(colourAt(released, 260, 500), kReleased, 'where the finger lifted');
  });

  test('the first finger down is the pointer; a second finger neither moves it nor takes over', async () => {
    const fingers = (type, points) =>
      cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([id, x, y]) => ({ id, x, y })) });
    const near = (p) => {
      const s = window.crowdState();
      return Math.abs(s.pointerX - p.x) <= 2 && Math.abs(s.pointerY - p.y) <= 2;
    };
    const { presses, releases } = await state();
    await fingers('touchStart', [[1, 100, 300]]);
    await fingers('touchMove', [[1, 110, 320]]);
    await fingers('touchStart', [[1, 110, 320], [2, 300, 600]]);
    await fingers('touchMove', [[1, 110, 320], [2, 280, 560]]);
    await waitFrames(2);
    await waitFor(near, enginePoint(110, 320));
    let s = await state();
    assert.equal(s.pointerDown, true);
    assert.equal(s.presses, presses + 1, 'the second finger pressed again');
    // The first finger lifts: the pointer is up, and the finger left behind does not take it.
    await fingers('touchEnd', [[1, 110, 320]]);
    await waitFor((n) => window.crowdState().releases > n, releases);
    await fingers('touchMove', [[2, 250, 500]]);
    await waitFrames(2);
    s = await state();
    assert.equal(s.pointerDown, false);
    const lifted = enginePoint(110, 320);
    assert.ok(Math.abs(s.pointerX - lifted.x) <= 2 && Math.abs(s.pointerY - lifted.y) <= 2, `the pointer moved to ${s.pointerX},${s.pointerY}`);
    await fingers('touchEnd', []);
    await waitFrames(2);
    assert.equal((await state()).presses, presses + 1);
  });

  test('the preferences store lives in localStorage and a reload starts from the level it holds', async () => {
    const { scenes } = JSON.parse(readFileSync(path.join(repo, 'content', 'build.json'), 'utf8'));
    const lastLevel = scenes.length - 1;
    const visitor = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    try {
      const tab = await visitor.newPage();
      await tab.goto(server.address);
      await tab.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex >= 1);
      const stored = JSON.parse(await tab.evaluate(() => localStorage.getItem('crowd-prefs')));
      assert.equal(typeof stored.ints.CurrentScene, 'number', 'the level reached is not stored');
      // Written as the reloaded page starts: the page going away runs the game's quit steps, which
      // store the game's own preferences over anything written beside it while it ran.
      await tab.addInitScript((level) => {
        localStorage.setItem('crowd-prefs', JSON.stringify({ ints: { CurrentScene: level }, floats: {} }));
      }, lastLevel);
      await tab.reload();
      await tab.waitForFunction((level) => typeof window.crowdState === 'function' && window.crowdState().sceneIndex === level, lastLevel);
    } finally {
      await visitor.close();
    }
  });

  test('a damaged store is kept under another key, said in the console, and play goes on from what could be read', async () => {
    const damaged = '{"ints": [3], "floats": {"Coins": 1500}}';
    const visitor = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    try {
      await visitor.addInitScript((text) => {
        if (!sessionStorage.getItem('seeded')) {
          sessionStorage.setItem('seeded', '1');
          localStorage.setItem('crowd-prefs', text);
        }
      }, damaged);
      const tab = await visitor.newPage();
      const said = [];
      tab.on('console', (message) => said.push(message.text()));
      await tab.goto(server.address);
      await tab.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex >= 1);
      assert.equal(await tab.evaluate(() => localStorage.getItem('crowd-prefs-damaged')), damaged);
      assert.ok(said.some((line) => line.includes("kept under the key 'crowd-prefs-damaged'")), said.join('\n'));
      const stored = JSON.parse(await tab.evaluate(() => localStorage.getItem('crowd-prefs')));
      assert.equal(stored.floats.Coins, 1500, 'the coins that could be read are kept');
      assert.equal(typeof stored.ints.CurrentScene, 'number', 'the store is sound again');
    } finally {
      await visitor.close();
    }
  });

  test('a store the browser refuses (its quota full) is seen by the game as unsaved, from its worker too', async () => {
    const visitor = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    try {
      await visitor.addInitScript(() => {
        const setItem = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (key === 'crowd-prefs' && window.refuseStores) throw new DOMException('full', 'QuotaExceededError');
          return setItem.call(this, key, value);
        };
      });
      const tab = await visitor.newPage();
      await tab.goto(server.address);
      await tab.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex >= 1 &&
                                      window.crowdState().frames > 10);
      assert.equal((await tab.evaluate(() => window.crowdState())).inWorker, true);
      assert.equal((await tab.evaluate(() => window.crowdState())).unsaved, false);
      const before = await tab.evaluate(() => localStorage.getItem('crowd-prefs'));
      await tab.evaluate(() => { window.refuseStores = true; });
      await tab.touchscreen.tap(kViewport.width / 2, kViewport.height / 2);  // play starts: a store
      await tab.waitForFunction(() => window.crowdState().unsaved);
      assert.equal(await tab.evaluate(() => localStorage.getItem('crowd-prefs')), before, 'nothing was written');
    } finally {
      await visitor.close();
    }
  });

  // On the page's thread: the quit steps' store reaches localStorage as the page goes away. From the
  // game's worker it comes by message after the page's own 'pagehide', and a page that unloads at
  // once (a reload) is gone before it arrives.
  test('a tap on the start screen starts play, and the page going away shows it again next time (the game on the page)', async () => {
    const visitor = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    try {
      const tab = await visitor.newPage();
      const game = () => tab.evaluate(() => JSON.parse(localStorage.getItem('crowd-prefs') || '{}').ints?.Game);
      await tab.goto(server.address + '?worker=0');
      await tab.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex >= 1 &&
                                      window.crowdState().frames > 10);
      assert.equal(await game(), undefined, 'a first visit has no start-screen flag');
      await tab.touchscreen.tap(kViewport.width / 2, kViewport.height / 2);
      await tab.waitForFunction(() => JSON.parse(localStorage.getItem('crowd-prefs') || '{}').ints?.Game === 0);
      // The page going away runs the quit steps, which store 1: the next visit waits on the start screen.
      await tab.reload();
      await tab.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex >= 1);
      assert.equal(await game(), 1);
    } finally {
      await visitor.close();
    }
  });

  test('a mouse is the pointer in a desktop browser', async () => {
    const desktop = await browser.newContext({ viewport: { width: 800, height: 600 } });
    try {
      const tab = await desktop.newPage();
      await tab.goto(server.address);
      await tab.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().frames > 0);
      await tab.mouse.move(300, 200);
      await tab.mouse.down();
      await tab.waitForFunction(() => window.crowdState().pointerDown);
      const s = await tab.evaluate(() => window.crowdState());
      assert.ok(Math.abs(s.pointerX - 300) <= 1 && Math.abs(s.pointerY - 400) <= 1, `pointer at ${s.pointerX},${s.pointerY}`);
      await tab.mouse.up();
      await tab.waitForFunction(() => !window.crowdState().pointerDown && window.crowdState().releases === 1);
    } finally {
      await desktop.close();
    }
  });
});
