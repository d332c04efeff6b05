// The page as an installed phone game: its manifest and icons, the service worker that keeps the
// build for offline starts and swaps it for the next build, and a hidden page that stands still.
//
// The page is served from a copy of the built page, so that a "new build" can be made by changing
// a file and stamping the worker again, as the web build does, without touching the build folder.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { chromium } from 'playwright-core';

import { launchChromium, repo, startServer, webDir } from './harness.mjs';

const kViewport = { width: 390, height: 844 };
const kScale = 2;
// Every file of the staged page but the worker, the compressed copies the server sends in their
// place and the licence texts the page never reads: what the worker keeps.
const pageFiles = (dir) => readdirSync(dir).filter((name) => name !== 'sw.js' && !/\.(br|gz)$|\.LICENSE\.txt$/.test(name));

// The worker's build record, read from the sw.js the build wrote.
function workerBuild(dir) {
  const source = readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const match = /const kBuild = (\{[\s\S]*?\n\});/.exec(source);
  assert.ok(match, 'sw.js carries no build record');
  return JSON.parse(match[1]);
}

// What the web build does after each link.
function stampWorker(dir) {
  execFileSync(process.execPath, [
    path.join(repo, 'apps', 'web', 'make_worker.mjs'),
    '--dir', dir,
    '--template', path.join(repo, 'apps', 'web', 'service-worker.js'),
    '--out', path.join(dir, 'sw.js'),
    ...pageFiles(dir),
  ]);
}

describe('the installable, offline page', () => {
  let dir, server, browser, context, page, cdp;
  const consoleErrors = [];
  const loaded = new Map(); // same-origin path -> came from the service worker

  const state = () => page.evaluate(() => window.crowdState());
  const waitFor = (predicate, arg) => page.waitForFunction(predicate, arg, { timeout: 120000 });
  const waitStarted = () => waitFor(() => typeof window.crowdState === 'function' && window.crowdState().frames > 3);
  const workerReady = () =>
    page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      return registration.active.scriptURL;
    });

  before(async () => {
    dir = mkdtempSync(path.join(os.tmpdir(), 'crowd-page-'));
    cpSync(webDir, dir, { recursive: true });
    server = await startServer(dir);
    process.once('exit', () => server.child.kill());
    browser = await launchChromium(chromium);
    context = await browser.newContext({ viewport: kViewport, deviceScaleFactor: kScale, hasTouch: true, isMobile: true });
    // A reload fetches, compiles and starts the whole game again: on a busy machine that takes
    // longer than the driver's 30 s default.
    context.setDefaultTimeout(120000);
    page = await context.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error') consoleErrors.push(message.text());
    });
    page.on('pageerror', (error) => consoleErrors.push(String(error)));
    page.on('response', (response) => {
      const url = new URL(response.url());
      // A blob: address is made by the page itself (its GPU warm-up worker), never fetched.
      if (url.protocol !== 'blob:' && url.origin === new URL(server.address).origin) loaded.set(url.pathname, response.fromServiceWorker());
    });
    cdp = await context.newCDPSession(page);
    await page.goto(server.address);
    await waitStarted();
  });

  after(async () => {
    await browser?.close();
    if (server) server.child.kill();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  test('the manifest parses, names the game, asks for a portrait full screen, and its icons load', async () => {
    const { errors, data, url } = await cdp.send('Page.getAppManifest');
    assert.ok(url.endsWith('/manifest.webmanifest'), `the page links no manifest (${url})`);
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'Crowd');
    assert.equal(manifest.short_name, 'Crowd');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.orientation, 'portrait');
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    const sizes = manifest.icons.map((icon) => `${icon.purpose} ${icon.sizes}`).sort();
    assert.deepEqual(sizes, ['any 192x192', 'any 512x512', 'maskable 192x192', 'maskable 512x512']);
    const drawn = await page.evaluate(async (icons) => {
      const out = [];
      for (const icon of icons) {
        const image = new Image();
        image.src = new URL(icon.src, new URL('manifest.webmanifest', location.href)).href;
        await image.decode();
        const canvas = new OffscreenCanvas(image.naturalWidth, image.naturalHeight);
        const g = canvas.getContext('2d');
        g.drawImage(image, 0, 0);
        const { data } = g.getImageData(0, 0, image.naturalWidth, image.naturalHeight);
        const size = image.naturalWidth;
        const at = (x, y) => Array.from(data.subarray((y * size + x) * 4, (y * size + x) * 4 + 4));
        // Outside the middle circle of 40 % of the side, a maskable icon shows only its sky: each
        // pixel there has the colour of its row's left edge (the sky's gradient runs top down).
        let drawnOutside = 0;
        for (let y = 0; y < size; y += 2) {
          for (let x = 0; x < size; x += 2) {
            if (Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) <= 0.4 * size) continue;
            const [r, g2, b] = at(x, y);
            const [r0, g0, b0] = at(0, y);
            if (Math.abs(r - r0) + Math.abs(g2 - g0) + Math.abs(b - b0) > 6) drawnOutside++;
          }
        }
        // Inside it, the crowd: the leader's yellow where the middle is.
        const [mr, mg, mb] = at(size >> 1, Math.round(size * 0.6));
        out.push({
          purpose: icon.purpose,
          sizes: icon.sizes,
          drawn: `${image.naturalWidth}x${image.naturalHeight}`,
          corner: at(0, 0)[3],
          middle: at(size >> 1, size >> 1)[3],
          drawnOutside,
          leaderInMiddle: mr > 200 && mg > 150 && mb < 100,
        });
      }
      return out;
    }, manifest.icons);
    for (const icon of drawn) {
      const what = `${icon.purpose} ${icon.sizes}`;
      assert.equal(icon.drawn, icon.sizes, what);
      assert.equal(icon.middle, 255, `${what}: the middle is see-through`);
      assert.ok(icon.leaderInMiddle, `${what}: the leader is not in the middle`);
      if (icon.purpose === 'maskable') {
        assert.equal(icon.corner, 255, `${what}: a maskable icon must fill its square`);
        assert.equal(icon.drawnOutside, 0, `${what}: ${icon.drawnOutside} sampled pixels of the drawing lie outside the safe zone`);
      } else {
        // A rounded tile, drawn: the corners are see-through.
        assert.equal(icon.corner, 0, `${what}: the corner is not see-through`);
      }
    }
  });

  test('the page registers its service worker, which keeps every file the page loads', async () => {
    assert.ok((await workerReady()).endsWith('/sw.js'));
    const build = workerBuild(dir);
    const kPageFiles = pageFiles(dir);
    assert.deepEqual(Object.keys(build.files).sort(), [...kPageFiles].sort());
    const cached = await page.evaluate(async () => {
      const names = await caches.keys();
      const out = {};
      for (const name of names) out[name] = (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname);
      return out;
    });
    assert.deepEqual(Object.keys(cached), [`crowd-${build.version}`]);
    assert.deepEqual(cached[`crowd-${build.version}`].sort(), kPageFiles.map((f) => '/' + f).sort());
    // Chromium's own verdict on installing the page; a test browser's profile is always a
    // private one, which alone would stop an install.
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
    // Nothing the page loaded is missing from the worker's list (a new file must join it).
    for (const pathname of loaded.keys()) {
      const name = pathname === '/' ? 'index.html' : pathname.slice(1);
      assert.ok(name === 'sw.js' || name in build.files, `the page loads ${pathname}, which the worker does not keep`);
    }
  });

  test('the scripts, WebAssembly and data carry their content hash and are cached for good; the rest is revalidated', async () => {
    const build = workerBuild(dir);
    const page = readFileSync(path.join(dir, 'index.html'), 'utf8');
    // The game's worker names the game's files itself, by their staged names.
    const workerName = Object.keys(build.files).find((name) => name.startsWith('crowd_worker.'));
    assert.ok(workerName, `the service worker keeps no game worker: ${Object.keys(build.files).join(', ')}`);
    const gameWorker = readFileSync(path.join(dir, workerName), 'utf8');
    for (const [stem, extension] of [['crowd_web', 'js'], ['crowd_web', 'wasm'], ['crowd_web', 'data'], ['crowd_worker', 'js']]) {
      const names = Object.keys(build.files).filter((name) => name.startsWith(stem + '.') && name.endsWith('.' + extension));
      assert.equal(names.length, 1, `${stem} ${extension}: ${names.join(', ')}`);
      const [name] = names;
      const match = new RegExp(`^${stem}\\.([0-9a-f]{12})\\.[a-z]+$`).exec(name);
      assert.ok(match, `${name} carries no hash`);
      assert.ok(build.files[name].startsWith(match[1]), `${name} is not named after its content`);
      assert.equal(createHash('sha256').update(readFileSync(path.join(dir, name))).digest('hex'), build.files[name]);
      assert.ok(page.includes(name), `index.html does not name ${name}`);
      if (stem === 'crowd_web') assert.ok(gameWorker.includes(name), `the game's worker does not name ${name}`);
      const response = await fetch(server.address + name, { method: 'HEAD' });
      assert.equal(response.headers.get('cache-control'), 'public, max-age=31536000, immutable', name);
      assert.equal(loaded.get('/' + name), false, `the page did not load ${name}`);
    }
    for (const name of ['', 'index.html', 'privacy.html', 'manifest.webmanifest', 'sw.js', 'icon-192.png', 'DejaVuSans-Bold.LICENSE.txt']) {
      const response = await fetch(server.address + name, { method: 'HEAD' });
      assert.equal(response.status, 200, name || '/');
      assert.equal(response.headers.get('cache-control'), 'no-cache', name || '/');
    }
    // The font's licence is on the site beside the page, not in what the page loads.
    assert.equal(loaded.has('/DejaVuSans-Bold.LICENSE.txt'), false, 'the page loaded the font licence');
    assert.ok(!('DejaVuSans-Bold.LICENSE.txt' in build.files), 'the worker keeps the font licence');
    // Nothing of the build folder is staged beside the page.
    assert.deepEqual(readdirSync(dir).filter((name) => !/^(crowd_web\.[0-9a-f]{12}\.(js|wasm|data)|crowd_worker\.[0-9a-f]{12}\.js|index\.html|privacy\.html|sw\.js|manifest\.webmanifest)(\.br|\.gz)?$|^icon-[\w-]+\.png$|^[\w-]+\.LICENSE\.txt$/.test(name)), []);
  });

  test('a reload while a level plays is served by the worker and reaches its first frame', async () => {
    await workerReady();
    await page.goto(`${server.address}?level=1`);
    await waitStarted();
    loaded.clear();
    const started = Date.now();
    await page.reload({ waitUntil: 'commit' });
    await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().frames > 0, null, { polling: 16, timeout: 90000 });
    console.log(`reload from the service worker to the first frame: ${Date.now() - started} ms`);
    const build = workerBuild(dir);
    for (const name of Object.keys(build.files).filter((n) => /\.(js|wasm|data)$/.test(n))) {
      assert.equal(loaded.get('/' + name), true, `${name} did not come from the service worker`);
    }
    assert.equal(loaded.get('/'), true, 'the page did not come from the service worker');
    await page.goto(server.address);
    await waitStarted();
  });

  test('a hidden page runs no frames and the game goes on where it stood when the page shows again', async () => {
    const setHidden = (hidden) =>
      page.evaluate((hide) => {
        // Headless Chromium keeps every page visible; this is what a phone's browser reports
        // when the game goes to the background and comes back.
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (hide ? 'hidden' : 'visible') });
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => hide });
        document.dispatchEvent(new Event('visibilitychange'));
        return performance.now();
      }, hidden);

    await setHidden(true);
    // The game's state reaches the page a message after the game paused.
    await waitFor(() => window.crowdState().paused);
    const stopped = await state();
    await page.waitForTimeout(1000);
    const still = await state();
    assert.equal(still.frames, stopped.frames, 'frames ran while the page was hidden');
    assert.equal(still.time, stopped.time, 'game time passed while the page was hidden');

    const shownAt = await setHidden(false);
    await waitFor((n) => window.crowdState().frames >= n, stopped.frames + 5);
    const { s, now } = await page.evaluate(() => ({ s: window.crowdState(), now: performance.now() }));
    assert.equal(s.paused, false);
    assert.equal(s.error, '');
    // One ordinary first step, then real frame time since the page showed: no leap for the
    // second the page was away.
    const elapsed = s.time - stopped.time;
    const allowed = (now - shownAt) / 1000 + 1 / 60 + 0.005;
    assert.ok(elapsed <= allowed, `the game moved ${elapsed.toFixed(3)} s in ${((now - shownAt) / 1000).toFixed(3)} s of being shown`);
  });

  test('a new build replaces the cached one: a new cache, the old one deleted, the new page served', async () => {
    const old = workerBuild(dir);
    const indexFile = path.join(dir, 'index.html');
    writeFileSync(indexFile, readFileSync(indexFile, 'utf8').replace('<title>Crowd</title>', '<title>Crowd</title><meta name="build" content="next-build">'));
    stampWorker(dir);
    const next = workerBuild(dir);
    assert.notEqual(next.version, old.version);
    const wasm = Object.keys(old.files).find((n) => n.endsWith('.wasm'));
    assert.equal(next.files[wasm], old.files[wasm]);

    await page.reload();
    await waitStarted();
    // The new worker takes over by itself once it has the new build whole.
    const deadline = Date.now() + 120000;
    let names;
    while ((names = await page.evaluate(() => caches.keys())).join() !== `crowd-${next.version}`) {
      assert.ok(Date.now() < deadline, `the caches are still ${names.join(', ')}`);
      await page.waitForTimeout(100);
    }
    // The page still runs the build it loaded and offers the new one.
    assert.equal(await page.locator('meta[name="build"]').count(), 0);
    const offer = page.locator('#update');
    await offer.waitFor({ state: 'visible', timeout: 60000 });
    await Promise.all([page.waitForEvent('load'), offer.tap()]);
    await waitStarted();
    assert.equal(await page.locator('meta[name="build"]').count(), 1, 'the restart did not get the new page');
    assert.equal(await page.locator('#update').isVisible(), false);
  });

  test('with the network cut after a first load, a reload starts the game from the cache', async () => {
    await workerReady();
    const { frames: before } = await state();
    assert.ok(before > 0);
    // Cut it twice over: the browser goes offline and the server goes away.
    await context.setOffline(true);
    server.child.kill();
    await new Promise((resolve) => server.child.once('exit', resolve));
    loaded.clear();
    await page.reload();
    await waitStarted();
    const { frames } = await state();
    await waitFor((n) => window.crowdState().frames >= n, frames + 10);
    const s = await state();
    assert.equal(s.error, '');
    assert.notEqual(s.scene, '');
    const staged = Object.keys(workerBuild(dir).files).filter((n) => /^crowd_web\..*\.(js|wasm|data)$/.test(n));
    assert.equal(staged.length, 3);
    for (const name of ['/', ...staged.map((n) => '/' + n)]) {
      assert.equal(loaded.get(name), true, `${name} did not come from the service worker`);
    }
    // The settings panel's privacy page opens without a network too.
    const privacy = await page.evaluate(async () => {
      const r = await fetch('privacy.html');
      return { ok: r.ok, text: await r.text() };
    });
    assert.ok(privacy.ok, 'privacy.html did not come from the service worker');
    assert.match(privacy.text, /Nothing you do in Crowd leaves your device/);
    assert.deepEqual(consoleErrors, []);
  });
});
