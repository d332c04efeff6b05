// Screenshots of the page on a phone held upright (390 × 844 points), for the docs and for looking
// at the screens:
//
//   node tests/browser/screenshots.mjs OUT_DIR [--scale N] [SHOT...]
//
// SHOT is one of
//   start     the start screen of level 1 on a first visit
//   play      level 1 part-way, the bot steering, once the crowd is 8 or more
//   result    the result screen of that same run once its count-up has paid the award
//   settings  the settings panel, opened with a tap on the gear
//   /PATH     any address of the page (for example /?sample=pool), once it has run 30 frames
// (default: start play result). Pictures are named screen-SHOT-phone.png (a PATH by its letters);
// --scale sets the device pixels a point (default 2). `node tests/browser/screenshots.mjs docs`
// renews the pictures in docs/.
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { chromium } from 'playwright-core';

import { openSession } from './harness.mjs';

const args = process.argv.slice(2);
const scaleAt = args.indexOf('--scale');
const scale = scaleAt >= 0 ? Number(args.splice(scaleAt, 2)[1]) : 2;
if (!(scale >= 1 && scale <= 4)) throw new Error('--scale takes a number from 1 to 4');
const out = path.resolve(args.shift() || 'screens');
const shots = args.length ? args : ['start', 'play', 'result'];
for (const shot of shots) {
  if (!['start', 'play', 'result', 'settings'].includes(shot) && !shot.startsWith('/')) {
    throw new Error(`unknown shot "${shot}": give start, play, result, settings or a /PATH of the page`);
  }
}
mkdirSync(out, { recursive: true });

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: scale, hasTouch: true, isMobile: true };
const started = (page, frames = 30) =>
  page.waitForFunction((n) => typeof window.crowdState === 'function' && window.crowdState().frames > n, frames, { timeout: 60000 });
// The start screen's button, where its words are.
const tapToPlay = (page) => page.touchscreen.tap(phone.viewport.width / 2, phone.viewport.height * 0.72);

const { server, browser, close } = await openSession(chromium);
const base = server.address.replace(/\/$/, '');

async function take(page, shot) {
  const name = `screen-${shot.replace(/[^a-z0-9]+/gi, '-').replace(/^-|-$/g, '') || 'page'}-phone.png`;
  await page.screenshot({ path: path.join(out, name), timeout: 120000 });
  console.log(path.join(out, name));
}

// A fresh visitor for each picture, or for the one run that gives the play and result pictures.
async function visit(url, steps) {
  const context = await browser.newContext(phone);
  try {
    const page = await context.newPage();
    page.on('pageerror', (error) => console.error(`${url}: ${error}`));
    // At the scene's full scale: a software GPU would have it step down, which a phone's seldom does.
    const full = new URL(url);
    full.searchParams.set('dynres', '0');
    await page.goto(full.href);
    await started(page);
    const error = await page.evaluate(() => window.crowdState().error);
    if (error) throw new Error(`${url}: ${error}`);
    await steps(page);
  } finally {
    await context.close();
  }
}

try {
  if (shots.includes('start')) await visit(`${base}/`, (page) => take(page, 'start'));
  if (shots.includes('settings')) {
    await visit(`${base}/`, async (page) => {
      await tapToPlay(page);
      await page.waitForTimeout(500);
      await page.touchscreen.tap(phone.viewport.width - 30, 45);
      await page.waitForTimeout(500);
      await take(page, 'settings');
    });
  }
  if (shots.includes('play') || shots.includes('result')) {
    // The bot steers and leaves the screens to us: we tap the start, and the result screen stays.
    await visit(`${base}/?autoplay=steer`, async (page) => {
      await tapToPlay(page);
      if (shots.includes('play')) {
        await page.waitForFunction(() => window.crowdState().crowd >= 8, null, { timeout: 180000 });
        await take(page, 'play');
      }
      if (shots.includes('result')) {
        await page.waitForFunction(() => window.crowdState().resultScreen && window.crowdState().coins >= 500, null, {
          timeout: 240000,
        });
        await take(page, 'result');
      }
    });
  }
  for (const shot of shots.filter((s) => s.startsWith('/'))) await visit(base + shot, (page) => take(page, shot));
} finally {
  await close();
}
