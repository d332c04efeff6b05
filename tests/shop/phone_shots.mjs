// Phone pictures of the shop, the daily reward and a level in bought looks, from the built page on
// a phone held upright (390 × 844 points at device scale 3, touch), for the docs:
//
//   node tests/shop/phone_shots.mjs OUT_DIR
//
// writes screen-shop-phone.png (the shop with some looks owned, some affordable, some locked),
// screen-daily-phone.png (the third day of a row: the panel over the start screen, and the banner
// of the offline bonus for the day away) and screen-looks-phone.png (level 1 part-way, the leader
// in the crown, the crowd in caps). The page's clock is moved a day a visit for the daily picture.
import { createRequire } from 'node:module';
import { mkdirSync } from 'node:fs';
import path from 'node:path';

import { openSession } from '../browser/harness.mjs';

const { chromium } = createRequire(new URL('../browser/package.json', import.meta.url))('playwright-core');

const out = path.resolve(process.argv[2] || 'screens');
mkdirSync(out, { recursive: true });
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const unit = 390 / 1080;
const shopButton = [195, 422 + 770 * unit];
const collect = [195, 422 + (1180 / 2 - 40 - 70 - 85) * unit];
const tapToPlay = [195, 844 * 0.72];

const { server, browser, close } = await openSession(chromium);
const base = server.address.replace(/\/$/, '');

// A visitor whose storage starts as `prefs` and whose clock runs `days` days ahead (set per load).
async function visitor(prefs) {
  const context = await browser.newContext(phone);
  await context.addInitScript((text) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('crowd-prefs', text);
      sessionStorage.setItem('seeded', '1');
    }
    const ahead = Number(sessionStorage.getItem('days') || 0) * 86400000;
    const now = Date.now;
    Date.now = () => now() + ahead;
  }, JSON.stringify(prefs));
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error(String(error)));
  return { context, page };
}
const started = (page, frames) =>
  page.waitForFunction((n) => typeof window.crowdState === 'function' && window.crowdState().frames > n, frames, { timeout: 60000 });
async function load(page, url, days, frames = 40) {
  await page.goto(url);
  await page.evaluate((d) => sessionStorage.setItem('days', String(d)), days);
  await page.reload();
  await started(page, frames);
}
async function take(page, name) {
  const file = path.join(out, `screen-${name}-phone.png`);
  await page.screenshot({ path: file, timeout: 120000 });
  console.log(file);
}

try {
  {
    const { context, page } = await visitor({
      ints: { 'LookOwned.2': 1, 'LookWorn.Leader': 2, 'LookOwned.12': 1, 'LookWorn.Crowd': 12, 'LookOwned.13': 1 },
      floats: { Coins: 1300 },
    });
    await load(page, `${base}/?level=1`, 0);
    await page.touchscreen.tap(...shopButton);
    await page.waitForTimeout(1000);
    await take(page, 'shop');
    await context.close();
  }
  {
    const { context, page } = await visitor({ ints: {}, floats: { Coins: 0 } });
    for (const day of [0, 1, 2]) {
      // The third visit is taken at once, while the offline bonus's banner still shows.
      await load(page, `${base}/?level=1`, day, day === 2 ? 3 : 40);
      if (day === 2) {
        await page.waitForTimeout(300);
        await take(page, 'daily');
        break;
      }
      await page.waitForTimeout(1500);  // the save store's autosave keeps the row's start and the time stamp
      if (day === 1) {
        // A second tap pays at once what the first began to count up.
        await page.touchscreen.tap(...collect);
        await page.waitForTimeout(300);
        await page.touchscreen.tap(...collect);
        await page.waitForTimeout(1500);
      }
    }
    await context.close();
  }
  {
    const { context, page } = await visitor({
      ints: { 'LookOwned.6': 1, 'LookWorn.Leader': 6, 'LookOwned.15': 1, 'LookWorn.Crowd': 15 },
      floats: { Coins: 0 },
    });
    await load(page, `${base}/?level=1&autoplay=steer`, 0);
    await page.touchscreen.tap(...tapToPlay);
    await page.waitForFunction(() => window.crowdState().crowd >= 8, null, { timeout: 180000 });
    await take(page, 'looks');
    await context.close();
  }
} finally {
  await close();
}
