// The page's sound on a phone: no audio context is opened before the first touch (a phone's browser
// would hold it suspended), the first touch opens it and it runs; it is suspended while the page is
// hidden and runs again when it shows;
// with the stored sound switch off no sound starts at all. Sounds started are counted where the
// browser starts them (AudioBufferSourceNode.start), not where the game asks.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, launchChromium, startServer, webDir } from './harness.mjs';

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Counts every audio context the page opens and every sound its WebAudio starts, from before the
// page's own scripts run; and holds every new audio context suspended, as a phone's browser does
// until a gesture (headless Chromium lets a page play at once, whatever its autoplay switch says):
// the page must resume it inside a gesture.
function countStarts() {
  const Context = window.AudioContext;
  window.AudioContext = function (...args) {
    const context = new Context(...args);
    window.audioContexts++;
    context.suspend();
    return context;
  };
  window.AudioContext.prototype = Context.prototype;
  window.audioContexts = 0;
  window.soundStarts = 0;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    window.soundStarts++;
    return start.apply(this, args);
  };
}

// Hides or shows the page as a phone does when the player switches apps.
function setHidden(hidden) {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hidden ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}

describe('sound on the page', () => {
  let server, browser;
  const errors = [];

  before(async () => {
    server = await startServer(webDir);
    process.once('exit', () => server.child.kill());
    browser = await launchChromium(chromium, {
      extraArgs: ['--autoplay-policy=user-gesture-required'],
      ignoreDefaultArgs: ['--autoplay-policy=no-user-gesture-required'],
    });
  });

  after(async () => {
    await browser?.close();
    if (server) process.kill(server.pid);
  });

  async function open(prefs, query = '') {
    const context = await browser.newContext(kPhone);
    await context.addInitScript(countStarts);
    if (prefs) await context.addInitScript((text) => localStorage.setItem('crowd-prefs', text), JSON.stringify(prefs));
    const page = await context.newPage();
    collectErrors(page, errors);
    await page.goto(server.address + query);
    await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex === 1 &&
                                     window.crowdState().frames > 10,
                               null, { timeout: 60000, polling: 200 });
    return { context, page };
  }
  const audioState = (page) => page.evaluate(() => window.crowdAudio.state());
  const waitForState = (page, state) =>
    page.waitForFunction((s) => window.crowdAudio.state() === s, state, { timeout: 30000, polling: 100 });

  for (const [mode, query] of [['in its worker', ''], ['on the page', '?worker=0']]) test(`the first touch starts the audio; hidden it is suspended, shown it runs again (the game ${mode})`, async () => {
    const { context, page } = await open(null, query);
    assert.equal(await page.evaluate(() => window.crowdState().inWorker), query === '');
    assert.equal(await page.evaluate(() => window.audioContexts), 0, 'no audio context before a gesture');
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height * 0.72);  // the start screen's tap
    await page.waitForFunction(() => typeof window.crowdAudio === 'object', null, { timeout: 30000, polling: 100 });
    await waitForState(page, 'running');
    assert.equal(await page.evaluate(() => window.audioContexts), 1);
    await page.waitForTimeout(1500);
    assert.ok(await page.evaluate(() => window.soundStarts) > 0, 'the tap and the level start are heard');

    await page.evaluate(setHidden, true);
    await waitForState(page, 'suspended');
    await page.evaluate(setHidden, false);
    await waitForState(page, 'running');
    assert.deepEqual(errors, []);
    await context.close();
  });

  test('with the sound switch off no sound starts', async () => {
    const { context, page } = await open({ ints: { Sound: 0 }, floats: {} });
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height * 0.72);
    await page.waitForFunction(() => window.crowdState().frames > 120, null, { timeout: 60000, polling: 200 });
    await page.waitForTimeout(2000);
    assert.equal(await page.evaluate(() => window.soundStarts), 0);
    assert.deepEqual(errors, []);
    await context.close();
  });
});
