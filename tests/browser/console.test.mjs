// What the page says in the browser's console: the analytics calls only when asked for with
// ?debug=1 (the engine's own lines go to console.info and console.warn by their level).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { openSession } from './harness.mjs';

const kPhone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

describe("the page's console", () => {
  let browser, close, server;
  before(async () => {
    ({ server, browser, close } = await openSession(chromium));
  });
  after(() => close?.());

  // Every console message of a visit that starts level 1 (which reports its start to analytics)
  // and taps its start screen.
  async function visit(query) {
    const context = await browser.newContext(kPhone);
    const page = await context.newPage();
    const messages = [];
    page.on('console', (message) => messages.push({ type: message.type(), text: message.text() }));
    await page.goto(server.address + query);
    await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().frames > 3, null, { timeout: 60000 });
    const { releases } = await page.evaluate(() => window.crowdState());
    await page.touchscreen.tap(kPhone.viewport.width / 2, kPhone.viewport.height * 0.72);
    await page.waitForFunction((n) => window.crowdState().releases > n, releases, { timeout: 60000 });
    await page.waitForTimeout(500);
    await context.close();
    return messages;
  }

  test('analytics lines only with ?debug=1', async () => {
    const quiet = await visit('?level=1');
    assert.deepEqual(quiet.filter((m) => m.text.startsWith('analytics ')), [], 'analytics lines without ?debug=1');

    const debug = await visit('?level=1&debug=1');
    const analytics = debug.filter((m) => m.text.startsWith('analytics '));
    assert.ok(analytics.some((m) => m.text.includes('"level_started"')), `no level start reported with ?debug=1: ${JSON.stringify(debug)}`);
  });
});
