// Level 1 on a phone held upright at three device pixels a point, played with a finger: a tap on
// the start screen, then a drag through the browser's own touch pipeline (CDP touch events) that
// walks the leader up the street until a bystander joins. What the game did is read through the
// page's read-only state object and seen in screenshots, kept under build/screenshots.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, countPixels, looks, measureFps, openSession, repo } from './harness.mjs';
import { decodePng, pixelAt } from './png.mjs';

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const kShots = path.join(repo, 'build', 'screenshots');

function keep(name, png) {
  mkdirSync(kShots, { recursive: true });
  writeFileSync(path.join(kShots, name), png);
}

// The share of sampled pixels whose colour moved by more than a little between two pictures.
function changedShare(a, b) {
  let changed = 0, samples = 0;
  for (let y = 0; y < a.height; y += 4) {
    for (let x = 0; x < a.width; x += 4) {
      const p = pixelAt(a, x, y), q = pixelAt(b, x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) > 40) changed++;
      samples++;
    }
  }
  return changed / samples;
}

// Colours in a picture, each channel cut to 16 levels: a blank or one-colour frame has a handful.
function colourCount(picture) {
  const seen = new Set();
  for (let y = 0; y < picture.height; y += 3) {
    for (let x = 0; x < picture.width; x += 3) {
      const [r, g, b] = pixelAt(picture, x, y);
      seen.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    }
  }
  return seen.size;
}

describe('level 1 on a phone', () => {
  let server, browser, close, context, page, cdp;
  let walkingFps = NaN;
  const consoleErrors = [];

  const state = () => page.evaluate(() => window.crowdState());
  const waitFor = (predicate, arg, timeout = 60000) => page.waitForFunction(predicate, arg, { timeout, polling: 100 });
  const touch = (type, points) =>
    cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points.map(([x, y]) => ({ x, y, id: 1 })) });

  before(async () => {
    ({ server, browser, close } = await openSession(chromium));
    context = await browser.newContext(kPhone);
    page = await context.newPage();
    collectErrors(page, consoleErrors);
    cdp = await context.newCDPSession(page);
    await page.goto(`${server.address}?level=1`);
    // The game runs, and the loading screen over it has faded out (the screenshots show the game).
    await waitFor(() => typeof window.crowdState === 'function' && window.crowdState().frames > 3 && document.getElementById('loading').style.display === 'none');
  });

  after(() => close?.());

  test('a tap on the start screen and a drag walk the leader up the street, and a bystander joins', async () => {
    const start = await state();
    assert.equal(start.error, '');
    assert.equal(start.scene, 'level1', '?level=1 opens level 1');
    assert.ok(start.leader, 'level 1 has no leader');
    assert.equal(start.crowd, 0);
    assert.equal(start.resultScreen, false);
    const startShot = await page.screenshot();
    keep('level1_phone_start.png', startShot);

    // The start screen's button, where its words are; then the finger goes down below the
    // leader and drags up the screen, which is up the street, and stays down.
    const { releases } = start;
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height * 0.72);
    await waitFor((n) => window.crowdState().releases > n, releases);
    await touch('touchStart', [[195, 700]]);
    for (let i = 1; i <= 5; i++) await touch('touchMove', [[195, 700 - i * 20]]);
    await waitFor((z) => window.crowdState().leader.z > z + 5, start.leader.z);
    const walking = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
    await waitFor(() => window.crowdState().crowd >= 1);
    const joined = await state();
    const [frames, now] = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
    walkingFps = ((frames - walking[0]) * 1000) / (now - walking[1]);
    const playShot = await page.screenshot();
    keep('level1_phone_crowd.png', playShot);
    await touch('touchEnd', []);

    assert.ok(joined.pointerDown, 'the finger was not down while the leader walked');
    assert.ok(Math.abs(joined.leader.x - start.leader.x) < 2, `a straight drag took the leader sideways to x ${joined.leader.x}`);
    const before = decodePng(startShot);
    const during = decodePng(playShot);
    assert.ok(colourCount(during) > 60, `the frame has only ${colourCount(during)} colours`);
    assert.ok(changedShare(before, during) > 0.2, 'the frame hardly changed while the leader walked');
    assert.ok(countPixels(during, looks.street) > (during.width * during.height) / 4 / 5, 'no street in view');
    assert.ok(countPixels(during, looks.leaderYellow) > 100, 'the leader (in yellow) is not in view');
    assert.deepEqual(consoleErrors, []);
  });

  test('frames keep coming on level 1 (the rate is printed, not asserted)', async () => {
    const { frames } = await state();
    const fps = await measureFps(page, 4000);
    const { viewport, deviceScaleFactor } = kPhone;
    console.log(`level 1 at ${viewport.width}x${viewport.height}, scale ${deviceScaleFactor}: ${walkingFps.toFixed(1)} frames a ` +
                `second while the leader walks and the camera follows, ${fps.toFixed(1)} while it stands`);
    assert.ok((await state()).frames > frames);
  });
});

describe("the page's address options", () => {
  let server, browser, close, context;
  const { scenes } = JSON.parse(readFileSync(path.join(repo, 'content', 'build.json'), 'utf8'));
  const last = scenes.length - 1;

  before(async () => {
    ({ server, browser, close } = await openSession(chromium));
    // Scale 1: these pages only start, and a small canvas leaves the software GPU to the others.
    context = await browser.newContext({ ...kPhone, deviceScaleFactor: 1 });
  });

  after(() => close?.());

  const opened = async (query) => {
    const page = await context.newPage();
    await page.goto(server.address + query);
    await page.waitForFunction(
      () => typeof window.crowdState === 'function' && (window.crowdState().frames > 2 || window.crowdState().error !== ''),
      null,
      { timeout: 60000 },
    );
    return page;
  };

  for (const [query, expected] of [
    [`?level=${last}`, { sceneIndex: last, autoplay: false }],
    ['?level=1&autoplay=1&seed=4', { sceneIndex: 1, autoplay: true }],
    ['?autoplay=steer', { autoplay: true }],
    ['?autoplay=0', { autoplay: false }],
  ]) {
    test(`${query} starts as asked`, async () => {
      const page = await opened(query);
      try {
        const s = await page.evaluate(() => window.crowdState());
        assert.equal(s.error, '');
        for (const [key, value] of Object.entries(expected)) assert.equal(s[key], value, key);
      } finally {
        await page.close();
      }
    });
  }

  for (const [query, message] of [
    [`?level=${last + 1}`, `?level=${last + 1} is not in the build list (0 to ${last})`],
    ['?level=-1', '?level=-1: give a build index'],
    ['?level=1x', '?level=1x: give a build index'],
    ['?level=', '?level=: give a build index'],
    ['?autoplay=yes', '?autoplay=yes: give 1'],
    ['?autoplay=1&seed=-3', '?seed=-3: give a whole number'],
    ['?content=elsewhere', '?content=elsewhere: the page has only ?content=showcase'],
    ['?stats=yes', '?stats=yes: give 1 or 0'],
    ['?dynres=half', '?dynres=half: give 1 or 0'],
  ]) {
    test(`${query} is refused with a message naming it`, async () => {
      const page = await opened(query);
      try {
        const s = await page.evaluate(() => window.crowdState());
        assert.ok(s.error.startsWith(message), `error "${s.error}"`);
        assert.equal(s.frames, 0, 'the game ran anyway');
        const line = page.locator('#status');
        assert.equal(await line.isVisible(), true);
        assert.ok((await line.textContent()).startsWith(message));
      } finally {
        await page.close();
      }
    });
  }
});
