// A small static file server for the built page: `./play` serves the game with it and the browser
// tests start one on a free port.
//
//   node serve.mjs --dir DIR [--host 127.0.0.1] [--port 8080] [--banner TEXT]
//
// It prints the address it serves ("http://HOST:PORT/") as its first line once it listens, then
// the banner, if one is given; port 0 picks a free one. A port that is taken ends it with status 1
// before anything is printed on standard output. Files outside DIR are never served.
//
// Text, scripts, WebAssembly and preloaded data go out compressed (brotli or gzip) when the
// browser accepts it. A file whose name carries a content hash ("crowd_web.3f2a9c1b.wasm": eight
// or more hex digits between dots or after a dash) never changes and is cached for a year; every
// other file (index.html first of all) is revalidated on each load, so that a rebuilt game reaches
// the browser on the next reload, cheaply when nothing changed (ETag, 304).
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';
import { promisify } from 'node:util';
import zlib from 'node:zlib';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};
// PNG is compressed already; everything else we serve shrinks a lot.
const kCompressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.css']);
// The page's service worker is how a new build reaches an installed game: it is revalidated on
// every check, whatever its name looks like.
const kWorkers = new Set(['sw.js']);
const kHashed = /(?:[.-])[0-9a-f]{8,}\.[^.]+$/i;
const kYear = 365 * 24 * 3600;

const brotli = promisify(zlib.brotliCompress);
const gzip = promisify(zlib.gzip);

function parseArgs(argv) {
  const options = { dir: null, host: '127.0.0.1', port: 8080, banner: null };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    const value = argv[i + 1];
    if (!['--dir', '--host', '--port', '--banner'].includes(name) || value === undefined) {
      throw new Error(`usage: serve.mjs --dir DIR [--host HOST] [--port PORT] [--banner TEXT] (bad argument "${name}")`);
    }
    i++;
    if (name === '--dir') options.dir = value;
    if (name === '--host') options.host = value;
    if (name === '--banner') options.banner = value;
    if (name === '--port') {
      if (!/^\d+$/.test(value) || Number(value) > 65535) throw new Error(`--port needs a number from 0 to 65535, got "${value}"`);
      options.port = Number(value);
    }
  }
  if (!options.dir) throw new Error('usage: serve.mjs --dir DIR [--host HOST] [--port PORT] [--banner TEXT]');
  return options;
}

function cacheControl(name) {
  if (kWorkers.has(name)) return 'no-cache';
  return kHashed.test(name) ? `public, max-age=${kYear}, immutable` : 'no-cache';
}

// The encoding to send: brotli before gzip, among those the request accepts (q above 0).
function chooseEncoding(header) {
  const accepted = new Map();
  for (const part of String(header ?? '').split(',')) {
    const [name, ...params] = part.trim().toLowerCase().split(';');
    if (!name) continue;
    const q = params.map((p) => p.trim()).find((p) => p.startsWith('q='));
    accepted.set(name, q ? Number(q.slice(2)) : 1);
  }
  const wants = (name) => (accepted.get(name) ?? accepted.get('*') ?? 0) > 0;
  if (wants('br')) return 'br';
  if (wants('gzip')) return 'gzip';
  return null;
}

// Compressed bodies, made once per file version; a rebuilt file (new size or time) is made again.
const compressed = new Map();
function compressedBody(file, info, encoding) {
  const key = `${encoding} ${file}`;
  const version = `${info.size} ${info.mtimeMs}`;
  const cached = compressed.get(key);
  if (cached && cached.version === version) return cached.body;
  const body = fs.readFile(file).then((bytes) =>
    encoding === 'br'
      ? brotli(bytes, {
          params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
        })
      : gzip(bytes, { level: 6 }),
  );
  compressed.set(key, { version, body });
  body.catch(() => compressed.delete(key));
  return body;
}

async function serveFile(root, request, response) {
  let relative;
  try {
    relative = decodeURIComponent(new URL(request.url, 'http://local').pathname);
  } catch {
    response.writeHead(400).end('bad request\n');
    return;
  }
  if (relative.endsWith('/')) relative += 'index.html';
  const file = path.resolve(root, '.' + relative);
  if (file !== root && !file.startsWith(root + path.sep)) {
    response.writeHead(403).end('forbidden\n');
    return;
  }
  let info;
  try {
    info = await fs.stat(file);
  } catch {
    info = null;
  }
  if (!info || !info.isFile()) {
    response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  const extension = path.extname(file);
  const encoding = kCompressible.has(extension) ? chooseEncoding(request.headers['accept-encoding']) : null;
  const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
  const headers = {
    'Content-Type': kTypes[extension] ?? 'application/octet-stream',
    'Cache-Control': cacheControl(path.basename(file)),
    ETag: tag,
    'Last-Modified': info.mtime.toUTCString(),
  };
  if (kCompressible.has(extension)) headers.Vary = 'Accept-Encoding';
  const matches = String(request.headers['if-none-match'] ?? '')
    .split(',')
    .map((t) => t.trim().replace(/^W\//, ''));
  if (matches.includes(tag)) {
    response.writeHead(304, headers).end();
    return;
  }
  if (encoding) {
    const body = await compressedBody(file, info, encoding);
    response.writeHead(200, { ...headers, 'Content-Encoding': encoding, 'Content-Length': body.length });
    response.end(request.method === 'HEAD' ? undefined : body);
    return;
  }
  response.writeHead(200, { ...headers, 'Content-Length': info.size });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  createReadStream(file).pipe(response);
}

let options;
try {
  options = parseArgs(process.argv.slice(2));
} catch (error) {
  console.error(error.message);
  process.exit(2);
}
const root = path.resolve(options.dir);
const server = createServer((request, response) => {
  serveFile(root, request, response).catch((error) => {
    response.destroy(error);
  });
});
server.on('error', (error) => {
  const reason =
    error.code === 'EADDRINUSE'
      ? `port ${options.port} is in use (choose another with --port)`
      : error.code === 'EACCES'
        ? `port ${options.port} needs more rights than this user has (choose one above 1023 with --port)`
        : error.message;
  console.error(`cannot serve on ${options.host}:${options.port}: ${reason}`);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const host = options.host.includes(':') ? `[${options.host}]` : options.host;
  console.log(`http://${host}:${port}/`);
  if (options.banner) console.log(options.banner);
});
