// Screenshots of the page on a phone (390 × 844 CSS pixels, two device pixels each), for the docs
// and for looking at the screens: node tests/browser/screenshots.mjs OUT_DIR [PATH...]
// Each PATH (default "/") is opened in a fresh visitor; the picture is taken once the first level
// runs, and, for "/#settings", after a tap on the settings button.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdirSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

import { chromium } from 'playwright-core';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const webDir = path.resolve(process.env.CROWD_WEB_DIR || path.join(repo, 'build', 'web', 'apps', 'web'));
const out = path.resolve(process.argv[2] || 'screens');
const paths = process.argv.length > 3 ? process.argv.slice(3) : ['/'];
mkdirSync(out, { recursive: true });

const server = spawn(process.execPath, [path.join(repo, 'apps', 'web', 'serve.mjs'), '--dir', webDir, '--port', '0'], {
  stdio: ['ignore', 'pipe', 'inherit'],
});
const address = await new Promise((resolve) => createInterface({ input: server.stdout }).once('line', resolve));
const executablePath = ['chromium', 'chromium-browser']
  .flatMap((n) => (process.env.PATH || '').split(path.delimiter).map((d) => path.join(d, n)))
  .find((p) => { try { accessSync(p, constants.X_OK); return true; } catch { return false; } });
const browser = await chromium.launch({
  executablePath: executablePath || 'chromium',
  args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
});
try {
  for (const p of paths) {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
    const page = await context.newPage();
    await page.goto(address.replace(/\/$/, '') + p.replace('#settings', ''));
    await page.waitForFunction(() => typeof window.crowdState === 'function' && window.crowdState().frames > 30, null, { timeout: 30000 });
    if (p.endsWith('#settings')) {
      await page.touchscreen.tap(390 - 30, 45);
      await page.waitForTimeout(300);
    }
    const name = (p.replace(/[^a-z0-9]+/gi, '_').replace(/^_|_$/g, '') || 'start') + '.png';
    await page.screenshot({ path: path.join(out, name) });
    console.log(path.join(out, name));
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
