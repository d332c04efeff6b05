// What the browser tests share: finding Debian's Chromium and serving the built page.
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
export const webDir = path.resolve(process.env.CROWD_WEB_DIR || path.join(repo, 'build', 'web', 'apps', 'web'));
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
