// The worn look and the shop on the built page, on a phone held upright (390 × 844 points at
// device scale 3, touch): the leader bought in CHERRY is drawn red; the shop opens from the start
// screen and a purchase there is stored with the coins in the page's own storage.
import { createRequire } from 'node:module';
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { countPixels, openSession } from '../browser/harness.mjs';
import { decodePng } from '../browser/png.mjs';

const { chromium } = createRequire(new URL('../browser/package.json', import.meta.url))('playwright-core');

const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
// CHERRY (0.94, 0.22, 0.32) under the level's light.
const cherry = ([r, g, b]) => r > 150 && g < 90 && b < 110 && r - b > 90;

let session;
before(async () => {
  session = await openSession(chromium);
});
after(async () => {
  await session?.close();
});

// A fresh visitor whose storage holds `prefs` before the page starts; resolves with the page.
async function visit(prefs, path = '/') {
  const context = await session.browser.newContext(phone);
  await context.addInitScript((text) => {
    if (!sessionStorage.getItem('seeded')) {
      localStorage.setItem('crowd-prefs', text);
      sessionStorage.setItem('seeded', '1');
    }
  }, JSON.stringify(prefs));
  const page = await context.newPage();
  await page.goto(session.server.address.replace(/\/$/, '') + path);
  await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().frames > 40, null, {
    timeout: 60000,
  });
  return { page, context };
}

const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('crowd-prefs')));
// The coins and the looks of the stored preferences (the save store's file beside them moves every second).
const wallet = (prefs) => ({
  coins: prefs.floats.Coins,
  looks: Object.fromEntries(Object.entries(prefs.ints).filter(([key]) => key.startsWith('Look'))),
});

test('the leader is drawn in the look it wears', async () => {
  const counts = {};
  for (const [name, ints] of [
    ['free', {}],
    ['cherry', { 'LookOwned.2': 1, 'LookWorn.Leader': 2 }],
  ]) {
    const { page, context } = await visit({ ints: { Game: 0, ...ints }, floats: { Coins: 0 } }, '/?level=1');
    await page.waitForTimeout(1500);
    counts[name] = countPixels(decodePng(await page.screenshot()), cherry);
    await context.close();
  }
  assert.ok(counts.cherry > counts.free + 40, `red pixels: ${JSON.stringify(counts)}`);
});

// Points of the screens' buttons on this phone: the 1080 × 1920 canvas is fitted to the width
// (0.361 points a unit) and centred. The shop's cards stand where they stand on the reference
// screen, moved down and grown by shares of the height the phone has beyond it: the first row's
// top by 0.15 of it, the second's by 0.3, each card by 0.1 (tests/screens/make_screens.py).
const unit = 390 / 1080;
const shopButton = [195, 422 + 770 * unit];
const extra = 844 / unit - 1920;
const cardMiddle = (row) => (row === 0 ? 420 + 0.15 * extra : 740 + 0.3 * extra) + (300 + 0.1 * extra) / 2;
const cherryCard = [195, cardMiddle(0) * unit];

test('a purchase in the shop is stored with the coins', async () => {
  const { page, context } = await visit({ ints: {}, floats: { Coins: 700 } }, '/?level=1');
  await page.touchscreen.tap(...shopButton);
  await page.waitForTimeout(800);
  const shop = decodePng(await page.screenshot());
  const blue = countPixels(shop, ([r, g, b]) => b > 200 && r < 110 && g < 130);
  assert.ok(blue > 20000, `the shop's blue fills the screen (${blue} pixels)`);
  await page.touchscreen.tap(...cherryCard);
  await page.waitForTimeout(800);
  const prefs = await stored(page);
  assert.equal(prefs.floats.Coins, 400);
  assert.equal(prefs.ints['LookOwned.2'], 1);
  assert.equal(prefs.ints['LookWorn.Leader'], 2);
  // Too few coins for the crown (2000): nothing changes.
  await page.touchscreen.tap(195 + 330 * unit, cardMiddle(1) * unit);
  await page.waitForTimeout(800);
  assert.deepEqual(wallet(await stored(page)), wallet(prefs));
  await context.close();
});
