// Frame rates of the page on a phone held upright (390 x 844 points, touch) in headless Chromium,
// side by side in one run: a level at device scale 1 and 3, the result screen at scale 3, and the
// UI's share of the pixels on each screen. SwiftShader draws on the CPU: read the ratios, not the
// frame rates themselves.
//
//   node bench/phone_frames.mjs [--dir build/web/apps/web] [--settle SECONDS] [--measure SECONDS]
//
// Prints one line per measurement and the ratios at the end. Needs the web build and the browser
// test driver (scripts/setup).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = await import(path.join(repo, 'tests/browser/node_modules/playwright-core/index.mjs'));
const { launchChromium, startServer } = await import(path.join(repo, 'tests/browser/harness.mjs'));

function option(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 && at + 1 < process.argv.length ? process.argv[at + 1] : fallback;
}
const dir = path.resolve(option('dir', path.join(repo, 'build/web/apps/web')));
const settleMs = Number(option('settle', '8')) * 1000;
const measureMs = Number(option('measure', '6')) * 1000;
const kViewport = { width: 390, height: 844 };

const server = await startServer(dir);
const browser = await launchChromium(chromium);

// Frames a second over `ms`, and the UI's covered pixels per screen pixel (when the page tells it).
async function sample(page, ms) {
  const s0 = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
  await page.waitForTimeout(ms);
  const s1 = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
  const s = await page.evaluate(() => window.crowdState());
  return { fps: ((s1[0] - s0[0]) * 1000) / (s1[1] - s0[1]), ui: s.uiCoverage, scale: s.resolutionScale, s };
}

async function phone(scale, address) {
  const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(`${server.address}${address}`);
  await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex === 1 &&
                             window.crowdState().frames > 10, null, { timeout: 90000, polling: 200 });
  return { context, page };
}

function line(what, r) {
  const ui = r.ui === undefined ? 'n/a' : r.ui.toFixed(3);
  const scale = r.scale === undefined ? 'n/a' : r.scale.toFixed(2);
  console.log(`${what.padEnd(34)} ${r.fps.toFixed(2).padStart(7)} fps   UI px/screen px ${ui}   scene scale ${scale}`);
}

const results = {};
try {
  // The start screen, then the level played by the bot, at scale 1 and 3.
  for (const scale of [1, 3]) {
    const { context, page } = await phone(scale, '?autoplay=steer');
    await page.waitForTimeout(1000);
    results[`start${scale}`] = await sample(page, measureMs / 2);
    line(`start screen, scale ${scale}`, results[`start${scale}`]);
    await page.touchscreen.tap(kViewport.width / 2, kViewport.height * 0.72);
    await page.waitForTimeout(settleMs);
    results[`level${scale}`] = await sample(page, measureMs);
    line(`level, scale ${scale} (settled)`, results[`level${scale}`]);
    if (scale === 3) {
      // The settings panel over the level.
      await page.touchscreen.tap(kViewport.width - 40, 44);
      await page.waitForTimeout(1500);
      results.settings3 = await sample(page, measureMs / 2);
      line('settings panel, scale 3', results.settings3);
    }
    await context.close();
  }
  // The result screen: reached at scale 1 (the bot steers well there), then seen at scale 3.
  const { context, page } = await phone(1, '?autoplay=steer');
  await page.waitForTimeout(500);
  await page.touchscreen.tap(kViewport.width / 2, kViewport.height * 0.72);
  await page.waitForFunction(() => window.crowdState().resultScreen, null, { timeout: 240000, polling: 250 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { ...kViewport, deviceScaleFactor: 3, mobile: true });
  await page.waitForTimeout(settleMs);
  results.result3 = await sample(page, measureMs);
  line('result screen, scale 3', results.result3);
  await context.close();

  const ratio = (a, b) => (results[a].fps > 0 ? results[b].fps / results[a].fps : NaN);
  console.log(`result frame time / level frame time at scale 3:                   ${ratio('result3', 'level3').toFixed(3)}`);
  console.log(`fps at scale 3 / fps at scale 1 in the level:                       ${ratio('level1', 'level3').toFixed(3)}`);
} finally {
  await browser.close();
  process.kill(server.pid);
}
