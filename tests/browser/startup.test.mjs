// The page's start in Chromium on a phone viewport: the start runs in many tasks (the first scene
// built a part a step, a few steps a task) with the page painting display frames between them, the loading screen
// painted before the game's first frame; and a scene the game loads later is built over frames
// while the scene before it goes on being drawn; a game script that cannot be had is reported.
// Only the order of things is checked here; how long they take is page_startup.mjs's business.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { collectErrors, openSession } from './harness.mjs';

describe('the page start', () => {
  let server, browser, close;
  const errors = [];

  before(async () => {
    ({ server, browser, close } = await openSession(chromium));
  });

  after(async () => {
    await close?.();
  });

  // A fresh phone context that records, from before the page's own script runs, the game's user
  // timings, the first paint, and the build index of every frame the game has run.
  async function open(query) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await context.addInitScript(() => {
      window.startLog = { tasks: [], paint: null, scenes: [], displayFrames: [] };
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) if (e.name.startsWith('crowd ')) window.startLog.tasks.push({ name: e.name.slice(6), start: e.startTime, end: e.startTime + e.duration });
      }).observe({ type: 'measure', buffered: true });
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) if (e.name === 'first-contentful-paint') window.startLog.paint = e.startTime;
      }).observe({ type: 'paint', buffered: true });
      const watch = (at) => {
        window.startLog.displayFrames.push(at);
        if (typeof window.crowdState === 'function') {
          const s = window.crowdState();
          const last = window.startLog.scenes[window.startLog.scenes.length - 1];
          if (s.frames > 0 && (!last || last.frames !== s.frames)) window.startLog.scenes.push({ frames: s.frames, scene: s.sceneIndex });
        }
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    const page = await context.newPage();
    collectErrors(page, errors);
    await page.goto(server.address + query);
    return { context, page };
  }

  test('the first level is built over many tasks, the page painting between them, the loading screen first', async () => {
    const { context, page } = await open('?level=1');
    await page.waitForFunction(() => window.startLog.tasks.some((t) => t.name === 'frame 1'));
    const log = await page.evaluate(() => window.startLog);
    await context.close();
    const first = log.tasks.find((t) => t.name === 'start 0');
    const frame = log.tasks.find((t) => t.name === 'frame 1');
    assert.ok(first, `the start's tasks are measured: ${JSON.stringify(log.tasks.map((t) => t.name))}`);
    // The build list, the level's file, its start, its 515 objects 128 a step, its hierarchy,
    // fields and rules, the glyph atlas a few glyphs a step, the audio, the context, the renderers
    // and the shaders' checks: run in short tasks, a few steps a task, never all in one.
    const starts = log.tasks.filter((t) => t.name.startsWith('start '));
    assert.ok(starts.length >= 3, `${starts.length} start tasks: ${JSON.stringify(starts.map((t) => t.name))}`);
    // A start in one task would leave the page no display frame until the game's first.
    const between = log.displayFrames.filter((at) => at > first.start && at < frame.start);
    assert.ok(between.length >= 2, `${between.length} display frames while the game started (${first.start} to ${frame.start} ms)`);
    assert.ok(log.paint !== null && log.paint < frame.start, `the loading screen (painted at ${log.paint} ms) shows before the game's first frame (${frame.start} ms)`);
    assert.deepEqual(errors, []);
  });

  test('the level the boot scene goes on to is built over frames while the boot scene is drawn', async () => {
    const { context, page } = await open('');
    await page.waitForFunction(() => window.startLog.scenes.some((s) => s.scene === 1));
    const log = await page.evaluate(() => window.startLog);
    await context.close();
    const boot = log.scenes.filter((s) => s.scene === 0);
    const level = log.scenes.find((s) => s.scene === 1);
    // The boot scene asks for the level on its third frame; built whole, the level would be in
    // place on the fourth. Built a few milliseconds' worth at the end of each frame, it takes at
    // least one frame more, however fast the machine (how many more depends on its speed), and
    // the boot scene runs on meanwhile.
    assert.ok(boot.length > 0 && level.frames >= 5, `the level came in on frame ${level.frames}: ${JSON.stringify(log.scenes.slice(0, 30))}`);
    assert.ok(log.scenes.every((s, i) => i === 0 || s.scene >= log.scenes[i - 1].scene), 'the boot scene, then the level, never back');
    assert.deepEqual(errors, []);
  });

  test('where a worker has no WebGL 2 the game runs on the page\'s thread, on a canvas of its own', async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    // The page's look at what a worker can draw with (a worker of a blob) answers as an older
    // browser's would; the game's own worker is left as it is.
    await context.addInitScript(() => {
      const RealWorker = window.Worker;
      window.Worker = function (url, options) {
        if (String(url).startsWith('blob:')) url = URL.createObjectURL(new Blob(['postMessage(false);'], { type: 'text/javascript' }));
        return new RealWorker(url, options);
      };
    });
    const page = await context.newPage();
    collectErrors(page, errors);
    await page.goto(server.address + '?level=1');
    await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().frames > 10);
    const s = await page.evaluate(() => window.crowdState());
    await page.touchscreen.tap(195, 600);
    await page.waitForFunction((n) => window.crowdState().releases > n, s.releases);
    await context.close();
    assert.equal(s.inWorker, false);
    assert.equal(s.error, '');
    assert.ok(s.drawCalls > 0, 'nothing drawn');
    assert.deepEqual(errors, []);
  });

  test('a script that cannot be had is reported on the page', async () => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    let asked = 0;
    await page.route(/crowd_web\.[0-9a-f]+\.js$/, (route) => {
      asked++;
      return route.abort();
    });
    await page.goto(server.address);
    await page.waitForFunction(() => document.getElementById('status').textContent !== '');
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    await context.close();
    assert.equal(asked, 1);
    assert.match(text, /could not be loaded/);
  });
});
