// Measures the built page's start in headless Chromium on a phone viewport (390x844 points,
// device scale 3, touch), each run in a fresh browser context (nothing cached; with --cold, in a
// browser of its own, whose GPU side starts with the page, as on a browser's first visit), served over
// loopback by serve.mjs: the time from navigation to the first frame and to the first frame of a
// level (the boot scene goes on to one; with ?level=N the two are one), and the main thread's long
// tasks (over 50 ms, from PerformanceObserver 'longtask') until then. Prints each run and the
// medians. A figure for a note, never a test.
//
// With --steps it also prints the game's own user timings ("crowd start N", "crowd frame N": each
// task of the start and the first frames) and waits a while after the first frame for them.
//
//   node apps/web/page_startup.mjs [--dir build/web/apps/web/site] [--runs 5] [--query ?level=1] [--cold] [--steps]
import { chromium } from '../../tests/browser/node_modules/playwright-core/index.mjs';

import { launchChromium, startServer, webDir } from '../../tests/browser/harness.mjs';

const argument = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 ? process.argv[at + 1] : fallback;
};
const dir = argument('--dir', webDir);
const runs = Number(argument('--runs', '5'));
const query = argument('--query', '');
const cold = process.argv.includes('--cold');
const steps = process.argv.includes('--steps');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const server = await startServer(dir);
let browser = await launchChromium(chromium);
const results = [];
try {
  for (let run = 0; run < runs; run++) {
    if (cold && run > 0) {
      await browser.close();
      browser = await launchChromium(chromium);
    }
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await context.addInitScript(() => {
      window.startupLog = { longTasks: [], firstFrame: null, levelFrame: null, steps: [] };
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries())
          if (entry.name.startsWith('crowd ')) window.startupLog.steps.push([entry.name.slice(6), Math.round(entry.startTime), Math.round(entry.duration)]);
      }).observe({ type: 'measure', buffered: true });
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.startupLog.longTasks.push([Math.round(entry.startTime), Math.round(entry.duration)]);
      }).observe({ type: 'longtask', buffered: true });
      // The first frame, and the first frame of a level (the boot scene goes on to one).
      const watch = () => {
        const state = typeof window.crowdState === 'function' ? window.crowdState() : null;
        if (state && state.frames > 0 && window.startupLog.firstFrame === null) window.startupLog.firstFrame = performance.now();
        if (state && state.frames > 0 && state.sceneIndex >= 1) window.startupLog.levelFrame = performance.now();
        else requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    const page = await context.newPage();
    await page.goto(server.address + query);
    await page.waitForFunction(() => window.startupLog.levelFrame !== null, null, { timeout: 60000, polling: 50 });
    await page.waitForTimeout(steps ? 1500 : 300);  // the first frame's own task ends and is reported
    const log = await page.evaluate(() => window.startupLog);
    const tasks = log.longTasks.filter(([start]) => start <= log.levelFrame + 50);
    const longest = Math.max(0, ...tasks.map(([, d]) => d));
    results.push({ firstFrame: log.firstFrame, levelFrame: log.levelFrame, longest });
    console.log(`run ${run + 1}: first frame ${log.firstFrame.toFixed(0)} ms, first level frame ${log.levelFrame.toFixed(0)} ms, ` +
                `long tasks until then (start, ms) ${JSON.stringify(tasks)}`);
    if (steps) console.log(`  the game's tasks (name, start, ms): ${JSON.stringify(log.steps)}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.child.kill();
}
console.log(`median of ${runs}: first frame ${median(results.map((r) => r.firstFrame)).toFixed(0)} ms, ` +
            `first level frame ${median(results.map((r) => r.levelFrame)).toFixed(0)} ms, longest task ${median(results.map((r) => r.longest))} ms`);
