// Frame rates of the page on a phone held upright (390 x 844 points, touch) in headless Chromium,
// side by side in one run: a level at device scale 1 and 3, the settings panel and the result
// screen at scale 3, and the UI's shaded pixels per screen pixel on each screen. SwiftShader draws
// on the CPU: read the ratios, not the frame rates themselves.
//
//   node bench/phone_frames.mjs [--dir BUILT_PAGE]... [--rounds N] [--settle SECONDS] [--measure SECONDS]
//                               [--screens start,level,settings,result]
//
// Several --dir (say, a build from before a change and one after) are measured in turn within each
// round, so that they share the machine's load; the ratios are printed per build as medians over
// the rounds; --screens measures only those (default: all four). BUILT_PAGE is the page's own
// folder (default: the web build's build/web/apps/web/site). Needs the web build and the browser
// test driver (scripts/setup).
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { chromium } = await import(path.join(repo, 'tests/browser/node_modules/playwright-core/index.mjs'));
const { launchChromium, startServer } = await import(path.join(repo, 'tests/browser/harness.mjs'));

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const at = args.indexOf(`--${name}`);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
const dirs = args.flatMap((a, i) => (a === '--dir' && i + 1 < args.length ? [path.resolve(args[i + 1])] : []));
if (!dirs.length) dirs.push(path.join(repo, 'build/web/apps/web/site'));
const screens = option('screens', 'start,level,settings,result').split(',');
for (const screen of screens) {
  if (!['start', 'level', 'settings', 'result'].includes(screen)) throw new Error(`--screens: unknown screen "${screen}"`);
}
const rounds = Number(option('rounds', '1'));
const settleMs = Number(option('settle', '8')) * 1000;
const measureMs = Number(option('measure', '6')) * 1000;
const kViewport = { width: 390, height: 844 };
const tapToPlay = (page) => page.touchscreen.tap(kViewport.width / 2, kViewport.height * 0.72);

const browser = await launchChromium(chromium);
const servers = [];
for (const dir of dirs) servers.push(await startServer(dir));

// Frames a second over `ms`, and what the page says of its drawing (a build that says nothing: undefined).
async function sample(page, ms) {
  const s0 = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
  await page.waitForTimeout(ms);
  const s1 = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
  const s = await page.evaluate(() => window.crowdState());
  return { fps: ((s1[0] - s0[0]) * 1000) / (s1[1] - s0[1]), ui: s.uiCoverage, scale: s.resolutionScale };
}

async function phone(server, scale, address) {
  const context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: scale, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(`${server.address}${address}`);
  await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().sceneIndex === 1 &&
                             window.crowdState().frames > 10, null, { timeout: 90000, polling: 200 });
  return { context, page };
}

const fmt = (v, digits) => (v === undefined ? 'n/a' : v.toFixed(digits));
function show(build, what, r) {
  console.log(`${String(build).padEnd(3)} ${what.padEnd(26)} ${r.fps.toFixed(2).padStart(7)} fps   UI px per screen px ${fmt(r.ui, 3)}   scene scale ${fmt(r.scale, 3)}`);
}

const results = dirs.map(() => []);
try {
  for (let round = 0; round < rounds; ++round) {
    const now = dirs.map(() => ({}));
    const each = async (what, run) => {
      if (!screens.includes(what.replace(/[0-9]$/, ''))) return;
      for (let b = 0; b < dirs.length; ++b) {
        now[b][what] = await run(servers[b]);
        show(b, `${what} (round ${round + 1})`, now[b][what]);
      }
    };
    for (const scale of [1, 3]) {
      await each(`start${scale}`, async (server) => {
        const { context, page } = await phone(server, scale, '?level=1');
        await page.waitForTimeout(1000);
        const r = await sample(page, measureMs / 2);
        await context.close();
        return r;
      });
      await each(`level${scale}`, async (server) => {
        const { context, page } = await phone(server, scale, '?level=1&autoplay=steer');
        await page.waitForTimeout(500);
        await tapToPlay(page);
        await page.waitForTimeout(settleMs);
        const r = await sample(page, measureMs);
        await context.close();
        return r;
      });
    }
    await each('settings3', async (server) => {
      const { context, page } = await phone(server, 3, '?level=1');
      await tapToPlay(page);
      await page.waitForTimeout(1000);
      await page.touchscreen.tap(kViewport.width - 40, 46);  // the gear
      await page.waitForTimeout(settleMs / 2);
      const r = await sample(page, measureMs / 2);
      await context.close();
      return r;
    });
    // The result screen: reached at scale 1 (the bot steers well there), then seen at scale 3.
    await each('result3', async (server) => {
      const { context, page } = await phone(server, 1, '?autoplay=steer');
      await page.waitForTimeout(500);
      await tapToPlay(page);
      await page.waitForFunction(() => window.crowdState().resultScreen, null, { timeout: 240000, polling: 250 });
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setDeviceMetricsOverride', { ...kViewport, deviceScaleFactor: 3, mobile: true });
      await page.waitForTimeout(settleMs);
      const r = await sample(page, measureMs);
      await context.close();
      return r;
    });
    now.forEach((r, b) => results[b].push(r));
  }
  const median = (xs) => (xs.length ? [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)].toFixed(3) : 'n/a');
  const ratio = (rs, a, b) => rs.filter((r) => r[a] && r[b]).map((r) => r[a].fps / r[b].fps);
  for (let b = 0; b < dirs.length; ++b) {
    const rs = results[b];
    console.log(`build ${b}: ${dirs[b]} (medians over ${rs.length} rounds)`);
    console.log(`  result screen frame time / level frame time at scale 3: ${median(ratio(rs, 'level3', 'result3'))}`);
    console.log(`  settings panel frame time / level frame time at scale 3: ${median(ratio(rs, 'level3', 'settings3'))}`);
    console.log(`  level fps at scale 3 / at scale 1:                      ${median(ratio(rs, 'level3', 'level1'))}`);
    for (const what of ['start3', 'level3', 'settings3', 'result3']) {
      const ui = rs.map((r) => r[what]?.ui).filter((v) => v !== undefined);
      console.log(`  UI px per screen px, ${what.padEnd(10)} ${median(ui)}`);
    }
  }
} finally {
  await browser.close();
  for (const server of servers) process.kill(server.pid);
}
