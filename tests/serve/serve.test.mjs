// apps/web/serve.mjs as the browser meets it: compressed bodies when asked for, a long cache for
// files whose names carry a hash and revalidation for the rest, and a port that is taken.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { createServer, request as httpRequest } from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';

const serve =
  process.env.CROWD_SERVE ||
  path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', 'apps', 'web', 'serve.mjs');

// Runs the server; resolves once it printed its address, with every line it printed.
function start(args) {
  const child = spawn(process.execPath, [serve, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  const lines = [];
  let stderr = '';
  child.stderr.on('data', (chunk) => (stderr += chunk));
  const exited = new Promise((resolve) => child.once('exit', (code) => resolve({ code, stderr, lines })));
  const listening = new Promise((resolve, reject) => {
    createInterface({ input: child.stdout }).on('line', (line) => {
      lines.push(line);
      if (lines.length === 1) resolve({ address: line, child, lines });
    });
    exited.then(({ code }) => reject(new Error(`the server stopped (status ${code}): ${stderr}`)));
  });
  return { listening, exited, child };
}

// One request with raw bytes back (no decoding on our side).
function get(url, headers = {}, method = 'GET') {
  return new Promise((resolve, reject) => {
    const req = httpRequest(url, { method, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

describe('the static file server', () => {
  let dir;
  let server;
  let address;
  const script = 'var game = 1;\n'.repeat(2000);
  const wasm = Buffer.alloc(40000, 7);

  before(async () => {
    dir = mkdtempSync(path.join(os.tmpdir(), 'crowd-serve-'));
    writeFileSync(path.join(dir, 'index.html'), '<!doctype html><title>game</title>\n'.repeat(50));
    writeFileSync(path.join(dir, 'crowd_web.js'), script);
    writeFileSync(path.join(dir, 'crowd_web.3f2a9c1b.wasm'), wasm);
    writeFileSync(path.join(dir, 'picture.png'), Buffer.alloc(3000, 1));
    writeFileSync(path.join(dir, 'manifest.webmanifest'), JSON.stringify({ name: 'game', icons: [] }) + ' '.repeat(2000));
    writeFileSync(path.join(dir, 'sw.js'), 'self.addEventListener("fetch", () => {});\n'.repeat(100));
    server = start(['--dir', dir, '--port', '0', '--banner', 'ready']);
    ({ address } = await server.listening);
  });
  after(() => {
    server.child.kill();
    rmSync(dir, { recursive: true, force: true });
  });

  test('prints the address and then the banner once it listens', async () => {
    assert.match(address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
    const { lines } = await server.listening;
    const started = Date.now();
    while (lines.length < 2 && Date.now() - started < 5000) await new Promise((r) => setTimeout(r, 20));
    assert.deepEqual(lines, [address, 'ready']);
  });

  test('sends brotli, then gzip, to a browser that accepts them, and plain bytes otherwise', async () => {
    const cases = [
      { accept: 'gzip, deflate, br', encoding: 'br', decode: zlib.brotliDecompressSync },
      { accept: 'gzip;q=1.0, br;q=0', encoding: 'gzip', decode: zlib.gunzipSync },
      { accept: 'gzip', encoding: 'gzip', decode: zlib.gunzipSync },
      { accept: '*', encoding: 'br', decode: zlib.brotliDecompressSync },
      { accept: 'identity', encoding: undefined, decode: (b) => b },
      { accept: undefined, encoding: undefined, decode: (b) => b },
    ];
    for (const c of cases) {
      const headers = c.accept === undefined ? {} : { 'Accept-Encoding': c.accept };
      const r = await get(address + 'crowd_web.js', headers);
      assert.equal(r.status, 200, c.accept);
      assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
      assert.equal(r.headers.vary, 'Accept-Encoding');
      assert.equal(Number(r.headers['content-length']), r.body.length, c.accept);
      assert.equal(c.decode(r.body).toString(), script, c.accept);
      if (c.encoding) assert.ok(r.body.length < script.length / 10, `${c.accept}: ${r.body.length} bytes`);
    }
    const compressedWasm = await get(address + 'crowd_web.3f2a9c1b.wasm', { 'Accept-Encoding': 'br' });
    assert.deepEqual(zlib.brotliDecompressSync(compressedWasm.body), wasm);
    const png = await get(address + 'picture.png', { 'Accept-Encoding': 'gzip, br' });
    assert.equal(png.headers['content-encoding'], undefined, 'a PNG is compressed already');
    assert.equal(png.body.length, 3000);
    const head = await get(address + 'crowd_web.js', { 'Accept-Encoding': 'gzip' }, 'HEAD');
    assert.equal(head.headers['content-encoding'], 'gzip');
    assert.equal(head.body.length, 0);
  });

  test('caches hashed files for good and revalidates the page and unhashed files', async () => {
    const hashed = await get(address + 'crowd_web.3f2a9c1b.wasm');
    assert.equal(hashed.headers['cache-control'], 'public, max-age=31536000, immutable');
    for (const name of ['', 'index.html', 'crowd_web.js']) {
      const r = await get(address + name);
      assert.equal(r.status, 200, name);
      assert.equal(r.headers['cache-control'], 'no-cache', name);
      const again = await get(address + name, { 'If-None-Match': r.headers.etag });
      assert.equal(again.status, 304, name);
      assert.equal(again.body.length, 0, name);
    }
    // A rebuilt file is sent again in full, compressed afresh.
    const before = await get(address + 'crowd_web.js', { 'Accept-Encoding': 'gzip' });
    writeFileSync(path.join(dir, 'crowd_web.js'), 'var rebuilt = 2;\n');
    utimesSync(path.join(dir, 'crowd_web.js'), new Date(), new Date(Date.now() + 5000));
    const rebuilt = await get(address + 'crowd_web.js', { 'Accept-Encoding': 'gzip', 'If-None-Match': before.headers.etag });
    assert.equal(rebuilt.status, 200);
    assert.equal(zlib.gunzipSync(rebuilt.body).toString(), 'var rebuilt = 2;\n');
    writeFileSync(path.join(dir, 'crowd_web.js'), script);
  });

  test('sends the manifest as a web app manifest and never lets a browser keep the service worker', async () => {
    const manifest = await get(address + 'manifest.webmanifest', { 'Accept-Encoding': 'gzip' });
    assert.equal(manifest.headers['content-type'], 'application/manifest+json');
    assert.equal(manifest.headers['content-encoding'], 'gzip');
    assert.equal(JSON.parse(zlib.gunzipSync(manifest.body).toString()).name, 'game');
    const worker = await get(address + 'sw.js', { 'Accept-Encoding': 'br' });
    assert.equal(worker.status, 200);
    assert.match(worker.headers['content-type'], /^text\/javascript/);
    assert.equal(worker.headers['cache-control'], 'no-cache');
    assert.ok(worker.headers.etag, 'no validator: every update check would send the whole worker');
    const again = await get(address + 'sw.js', { 'Accept-Encoding': 'br', 'If-None-Match': worker.headers.etag });
    assert.equal(again.status, 304);
  });

  test('never serves a file outside its folder', async () => {
    const r = await get(address + '..%2f..%2fetc%2fpasswd');
    assert.ok([403, 404].includes(r.status), String(r.status));
  });
});

test('a port that is taken ends the server with status 1 and no word of serving', async () => {
  const blocker = createServer();
  await new Promise((resolve) => blocker.listen(0, '127.0.0.1', resolve));
  const { port } = blocker.address();
  try {
    const run = start(['--dir', os.tmpdir(), '--port', String(port), '--banner', 'serving the game']);
    run.listening.catch(() => {});
    const { code, stderr, lines } = await run.exited;
    assert.equal(code, 1);
    assert.deepEqual(lines, []);
    assert.match(stderr, new RegExp(`port ${port} is in use`));
  } finally {
    blocker.close();
  }
});
