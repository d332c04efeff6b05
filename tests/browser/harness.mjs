// What the browser tests share: finding Debian's Chromium and serving the built page.
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { pixelAt } from './png.mjs';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webDir = path.resolve(process.env.CROWD_WEB_DIR || path.join(repo, 'build', 'web', 'apps', 'web', 'site'));
export const chromiumArgs = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];

export function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error(`none of ${names.join(', ')} is on PATH (scripts/setup installs chromium)`);
}

// Starts apps/web/serve.mjs on a free port; resolves with its address and process.
export function startServer(dir) {
  const child = spawn(process.execPath, [path.join(repo, 'apps', 'web', 'serve.mjs'), '--dir', dir, '--port', '0'], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    child.once('error', reject);
    child.once('exit', (code) => reject(new Error(`the page server stopped at once (status ${code})`)));
    createInterface({ input: child.stdout }).once('line', (address) => resolve({ address, pid: child.pid, child }));
  });
}

// Colours of the renderer's characters, by their character (as the desktop check reads them).
export const looks = {
  leaderYellow: ([r, g, b]) => r > 170 && g > 120 && b < 90 && r - b > 110,
  followerOrange: ([r, g, b]) => r > 160 && g > 60 && g < r - 50 && b < 80,
  policeBlue: ([r, , b]) => b > r + 60 && b > 120,
  street: ([r, , b]) => b > r && b - r < 50 && r > 90 && r < 200,
};

// How many pixels on every `step`-th row and column of a decoded picture pass `predicate`.
export function countPixels(picture, predicate, step = 2) {
  let n = 0;
  for (let y = 0; y < picture.height; y += step) for (let x = 0; x < picture.width; x += step) if (predicate(pixelAt(picture, x, y))) n++;
  return n;
}

// How long a page's wait may take when the test gives no timeout of its own.
const kPageWaitMs = 120000;

// Launches Debian's Chromium headless with WebGL2 in software; `extraArgs` go after the usual
// ones, `ignoreDefaultArgs` drops driver defaults. Every context it makes waits kPageWaitMs
// where a test gives no timeout: a software GPU on two busy cores can take well over the
// driver's 30 s default to start a page.
export async function launchChromium(chromium, { extraArgs = [], ignoreDefaultArgs } = {}) {
  const browser = await chromium.launch({
    executablePath: findOnPath(['chromium', 'chromium-browser']),
    args: [...chromiumArgs, ...extraArgs],
    ...(ignoreDefaultArgs ? { ignoreDefaultArgs } : {}),
    // Chromium's sandbox refuses to run as root; everyone else keeps it.
    chromiumSandbox: process.getuid?.() !== 0,
  });
  const newContext = browser.newContext.bind(browser);
  browser.newContext = async (options) => {
    const context = await newContext(options);
    context.setDefaultTimeout(kPageWaitMs);
    return context;
  };
  return browser;
}

// Collects a page's console errors and uncaught exceptions into `errors`.
export function collectErrors(page, errors) {
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(String(error)));
}

// The game's frames a second on a page over `ms` of real time (printed by tests, never asserted).
export async function measureFps(page, ms) {
  const [f0, t0] = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
  await page.waitForTimeout(ms);
  const [f1, t1] = await page.evaluate(() => [window.crowdState().frames, performance.now()]);
  return ((f1 - f0) * 1000) / (t1 - t0);
}

// The page server and a browser for one group of tests; close() stops both (the server goes with
// this process too, should it end early).
export async function openSession(chromium) {
  const server = await startServer(webDir);
  process.once('exit', () => server.child.kill());
  const browser = await launchChromium(chromium);
  const close = async () => {
    await browser.close();
    process.kill(server.pid);
  };
  return { server, browser, close };
}
