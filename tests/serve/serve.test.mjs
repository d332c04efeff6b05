// apps/web/serve.mjs as the browser meets it: compressed bodies when asked for, a long cache for
// files whose names carry a hash and revalidation for the rest, spans of a file, the requests it
// refuses (other methods, links out of its folder, a build's byproducts), a file it cannot read,
// and a port that is taken.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, mkdirSync, mkdtempSync, rmSync, symlinkSync, utimesSync, writeFileSync } from 'node:fs';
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
function start(args, spawnOptions = {}) {
  const child = spawn(process.execPath, [serve, ...args], { stdio: ['ignore', 'pipe', 'pipe'], ...spawnOptions });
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
    req.setTimeout(5000, () => req.destroy(new Error(`no answer to ${method} ${url}`)));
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
    // What a build folder holds beside the page, and links in and out of the folder.
    mkdirSync(path.join(dir, 'CMakeFiles', 'crowd_web.dir'), { recursive: true });
    writeFileSync(path.join(dir, 'CMakeFiles', 'crowd_web.dir', 'main.cpp.o'), 'object');
    writeFileSync(path.join(dir, 'cmake_install.cmake'), 'set(CMAKE_INSTALL_PREFIX "/usr/local")\n');
    writeFileSync(path.join(dir, 'runtime-helpers.rsp'), '-sX=1\n');
    writeFileSync(path.join(dir, '.ninja_log'), 'log\n');
    mkdirSync(path.join(dir, 'sub'));
    writeFileSync(path.join(dir, 'sub', 'index.html'), '<p>sub</p>\n');
    symlinkSync('/etc/passwd', path.join(dir, 'passwd'));
    symlinkSync('/etc', path.join(dir, 'etc'));
    symlinkSync('crowd_web.js', path.join(dir, 'alias.js'));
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

  test('sends a compressed copy the build made beside a file, unless the file is newer', async () => {
    const copies = [
      ['made.js', 'br', zlib.brotliCompressSync, zlib.brotliDecompressSync],
      ['made.js', 'gzip', zlib.gzipSync, zlib.gunzipSync],
    ];
    writeFileSync(path.join(dir, 'made.js'), script);
    let at = Date.now();
    const touch = (file, seconds) => utimesSync(file, new Date(), new Date(at + seconds * 1000));
    for (const [name, encoding, compress, decode] of copies) {
      at += 10000;
      const copy = path.join(dir, name + (encoding === 'br' ? '.br' : '.gz'));
      writeFileSync(copy, compress(Buffer.from('var made = "at build time";\n')));
      touch(path.join(dir, name), 0);
      touch(copy, 1);
      const r = await get(address + name, { 'Accept-Encoding': encoding });
      assert.equal(r.headers['content-encoding'], encoding);
      assert.equal(decode(r.body).toString(), 'var made = "at build time";\n', encoding);
      // A copy older than the file is of an older build: the file is compressed afresh.
      touch(path.join(dir, name), 2);
      const fresh = await get(address + name, { 'Accept-Encoding': encoding });
      assert.equal(decode(fresh.body).toString(), script, `${encoding}: an old copy was sent`);
    }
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

  test('refuses what is not one of the page\'s files, and every method but GET and HEAD', async () => {
    const cases = [
      ['GET', '..%2f..%2fetc%2fpasswd', 403],
      ['GET', '%2e%2e/%2e%2e/etc/passwd', 403],
      ['GET', 'passwd', 403], // a link to a file outside
      ['GET', 'etc/passwd', 403], // a link to a folder outside
      ['GET', 'CMakeFiles/crowd_web.dir/main.cpp.o', 404],
      ['GET', 'cmake_install.cmake', 404],
      ['GET', 'runtime-helpers.rsp', 404],
      ['GET', '.ninja_log', 404],
      ['GET', 'sub', 404], // a folder is no file
      ['GET', 'missing.js', 404],
      ['GET', 'index.html%00.png', 400],
      ['GET', '%zz', 400],
      ['POST', 'index.html', 405],
      ['PUT', 'index.html', 405],
      ['DELETE', 'index.html', 405],
      ['PATCH', 'crowd_web.js', 405],
      ['OPTIONS', 'index.html', 405],
    ];
    for (const [method, name, status] of cases) {
      const r = await get(address + name, {}, method);
      assert.equal(r.status, status, `${method} /${name}`);
      assert.ok(!r.body.toString().includes('root:'), `${method} /${name} sent /etc/passwd`);
      if (status === 405) assert.equal(r.headers.allow, 'GET, HEAD', `${method} /${name}`);
    }
    // A link inside the folder to a file of the page is that file; a subfolder has its own page.
    assert.equal((await get(address + 'alias.js')).body.toString(), script);
    assert.equal((await get(address + 'sub/')).body.toString(), '<p>sub</p>\n');
  });

  test('answers a span of a file with 206, one past its end with 416, and anything else in full', async () => {
    const size = script.length;
    const cases = [
      ['bytes=0-9', 206, 0, 9],
      ['bytes=100-', 206, 100, size - 1],
      ['bytes=-5', 206, size - 5, size - 1],
      ['bytes=5-999999', 206, 5, size - 1],
      [`bytes=-${size + 10}`, 206, 0, size - 1],
      [`bytes=${size}-`, 416],
      ['bytes=-0', 416],
      ['bytes=5-2', 200], // not a span: ignored
      ['bytes=0-1,5-6', 200], // several spans: the whole file
      ['lines=0-1', 200],
    ];
    for (const [range, status, from, to] of cases) {
      const r = await get(address + 'crowd_web.js', { Range: range, 'Accept-Encoding': 'br' });
      assert.equal(r.status, status, range);
      if (status === 206) {
        assert.equal(r.headers['content-encoding'], undefined, `${range}: a span is of the file's own bytes`);
        assert.equal(r.headers['content-range'], `bytes ${from}-${to}/${size}`, range);
        assert.equal(r.body.toString(), script.slice(from, to + 1), range);
      } else if (status === 416) {
        assert.equal(r.headers['content-range'], `bytes */${size}`, range);
      } else {
        assert.equal(zlib.brotliDecompressSync(r.body).toString(), script, range);
      }
    }
    const head = await get(address + 'crowd_web.3f2a9c1b.wasm', { Range: 'bytes=10-19' }, 'HEAD');
    assert.equal(head.status, 206);
    assert.equal(head.headers['content-length'], '10');
    assert.equal(head.body.length, 0);
    assert.equal(head.headers['accept-ranges'], 'bytes');
  });
});

test('a file it finds but cannot read is answered 500, and the server goes on', async () => {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'crowd-serve-'));
  chmodSync(dir, 0o755);
  writeFileSync(path.join(dir, 'index.html'), '<p>page</p>\n');
  for (const name of ['locked.js', 'locked.png']) {
    writeFileSync(path.join(dir, name), 'x'.repeat(5000));
    chmodSync(path.join(dir, name), 0o000);
  }
  // The superuser reads every file: the server runs as nobody then.
  const asNobody = process.getuid?.() === 0 ? { uid: 65534, gid: 65534 } : {};
  const run = start(['--dir', dir, '--port', '0'], asNobody);
  try {
    const { address } = await run.listening;
    for (const [name, headers] of [['locked.png', {}], ['locked.js', { 'Accept-Encoding': 'br' }], ['locked.js', {}]]) {
      const r = await get(address + name, headers);
      assert.equal(r.status, 500, `${name} ${JSON.stringify(headers)}`);
    }
    assert.equal((await get(address)).body.toString(), '<p>page</p>\n');
    assert.equal(run.child.exitCode, null);
  } finally {
    run.child.kill();
    rmSync(dir, { recursive: true, force: true });
  }
});

test('a folder that is not there ends the server with status 2 naming it', async () => {
  const missing = path.join(os.tmpdir(), 'crowd-serve-no-such-folder');
  const run = start(['--dir', missing, '--port', '0']);
  run.listening.catch(() => {});
  const { code, stderr, lines } = await run.exited;
  assert.equal(code, 2);
  assert.deepEqual(lines, []);
  assert.match(stderr, new RegExp(`cannot serve ${missing}: no such folder`));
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
