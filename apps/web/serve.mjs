// A small static file server for the built page: `./play` serves the game with it and the browser
// tests start one on a free port.
//
//   node serve.mjs --dir DIR [--host 127.0.0.1] [--port 8080] [--banner TEXT]
//
// It prints the address it serves ("http://HOST:PORT/") as its first line once it listens, then
// the banner, if one is given; port 0 picks a free one. A port that is taken ends it with status 1
// before anything is printed on standard output.
//
// DIR is the page's own folder (the web build stages it as site/, holding the page's files and
// nothing else). What is served is a regular file whose real path lies inside DIR's real path: a
// link that leads out of it is refused, and so are hidden names and a build's byproducts
// (CMakeFiles/, *.cmake, object files), should DIR be a build folder. Only GET and HEAD are
// answered (405 otherwise); a `Range` of one span is answered with 206 (416 if it lies past the end).
//
// Text, scripts, WebAssembly and preloaded data go out compressed (brotli or gzip) when the
// browser accepts it. A file whose name carries a content hash ("crowd_web.3f2a9c1b.wasm": eight
// or more hex digits between dots or after a dash) never changes and is cached for a year; every
// other file (index.html first of all) is revalidated on each load, so that a rebuilt game reaches
// the browser on the next reload, cheaply when nothing changed (ETag, 304).
import { promises as fs, realpathSync, statSync } from 'node:fs';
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
  '.txt': 'text/plain; charset=utf-8',
};
// PNG is compressed already; everything else we serve shrinks a lot.
const kCompressible = new Set(['.html', '.js', '.mjs', '.wasm', '.data', '.json', '.webmanifest', '.css', '.txt']);
// The page's service worker is how a new build reaches an installed game: it is revalidated on
// every check, whatever its name looks like.
const kWorkers = new Set(['sw.js']);
const kHashed = /(?:[.-])[0-9a-f]{8,}\.[^.]+$/i;
const kYear = 365 * 24 * 3600;
// Never part of a page: what a build or a checkout leaves beside it.
const kByproduct = /^(?:\..*|CMakeFiles|CMakeCache\.txt|.*\.cmake|.*\.ninja|.*\.o|.*\.rsp|.*\.tmp)$/i;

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
// A build may leave them made already beside the file, at the highest quality ("x.wasm.br",
// "x.wasm.gz", as new as the file or newer): those are sent as they are.
const kSuffix = { br: '.br', gzip: '.gz' };
const compressed = new Map();
async function readCompressed(file, info, encoding) {
  const made = `${file}${kSuffix[encoding]}`;
  const madeInfo = await fs.stat(made).catch(() => null);
  if (madeInfo && madeInfo.isFile() && madeInfo.mtimeMs >= info.mtimeMs) return fs.readFile(made);
  const bytes = await fs.readFile(file);
  return encoding === 'br'
    ? brotli(bytes, {
        params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5, [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length },
      })
    : gzip(bytes, { level: 6 });
}
function compressedBody(file, info, encoding) {
  const key = `${encoding} ${file}`;
  const version = `${info.size} ${info.mtimeMs}`;
  const cached = compressed.get(key);
  if (cached && cached.version === version) return cached.body;
  const body = readCompressed(file, info, encoding);
  compressed.set(key, { version, body });
  body.catch(() => compressed.delete(key));
  return body;
}

function refuse(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }).end(text + '\n');
}

// The file a request names, or the status that refuses it.
async function resolveFile(root, request) {
  let relative;
  try {
    relative = decodeURIComponent(new URL(request.url, 'http://local').pathname);
  } catch {
    return { status: 400, text: 'bad request' };
  }
  if (relative.includes('\0')) return { status: 400, text: 'bad request' };
  if (relative.endsWith('/')) relative += 'index.html';
  const file = path.resolve(root, '.' + relative);
  const inside = (p) => p === root || p.startsWith(root + path.sep);
  if (!inside(file)) return { status: 403, text: 'forbidden' };
  if (path.relative(root, file).split(path.sep).some((part) => kByproduct.test(part))) {
    return { status: 404, text: 'not found' };
  }
  let real;
  try {
    real = await fs.realpath(file);
  } catch {
    return { status: 404, text: 'not found' };
  }
  // A link (the file or a folder on its way) that leads out of the page's folder.
  if (!inside(real)) return { status: 403, text: 'forbidden' };
  const info = await fs.stat(real).catch(() => null);
  if (!info || !info.isFile()) return { status: 404, text: 'not found' };
  return { file: real, name: path.basename(file), info };
}

// The one span a `Range` header asks for: { start, end } (inclusive), 'unsatisfiable', or null to
// send the whole file (no header, another unit, several spans, or a header we cannot read).
function parseRange(header, size) {
  if (header === undefined) return null;
  const match = /^bytes=(\d*)-(\d*)$/.exec(String(header).trim());
  if (!match || (match[1] === '' && match[2] === '')) return null;
  let start;
  let end;
  if (match[1] === '') {
    const suffix = Number(match[2]);
    if (suffix === 0) return 'unsatisfiable';
    start = Math.max(0, size - suffix);
    end = size - 1;
  } else {
    start = Number(match[1]);
    end = match[2] === '' ? size - 1 : Math.min(Number(match[2]), size - 1);
    if (match[2] !== '' && Number(match[2]) < start) return null;
  }
  if (start >= size) return 'unsatisfiable';
  return { start, end };
}

// Sends the headers and bytes of a file. It is opened first: a file found but not readable is
// answered 500. A read that fails later cuts the connection (the browser sees a failed load, never
// a short body taken for the whole), and the server goes on.
async function sendFile(file, request, response, status, headers, span) {
  let handle;
  try {
    handle = await fs.open(file, 'r');
  } catch {
    refuse(response, 500, 'the file could not be read');
    return;
  }
  response.writeHead(status, headers);
  if (request.method === 'HEAD') {
    await handle.close();
    response.end();
    return;
  }
  const stream = handle.createReadStream(span ?? {});
  stream.on('error', (error) => response.destroy(error));
  response.on('close', () => stream.destroy());
  stream.pipe(response);
}

async function serveFile(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    refuse(response, 405, 'only GET and HEAD', { Allow: 'GET, HEAD' });
    return;
  }
  const found = await resolveFile(root, request);
  if (found.status) {
    refuse(response, found.status, found.text);
    return;
  }
  const { file, name, info } = found;
  const extension = path.extname(file);
  const range = parseRange(request.headers.range, info.size);
  // A span is of the file's own bytes: a ranged answer is never compressed.
  const encoding = kCompressible.has(extension) && range === null ? chooseEncoding(request.headers['accept-encoding']) : null;
  const tag = `"${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}${encoding ? '-' + encoding : ''}"`;
  const headers = {
    'Content-Type': kTypes[extension] ?? 'application/octet-stream',
    'Cache-Control': cacheControl(name),
    ETag: tag,
    'Last-Modified': info.mtime.toUTCString(),
    'Accept-Ranges': 'bytes',
  };
  if (kCompressible.has(extension)) headers.Vary = 'Accept-Encoding';
  const matches = String(request.headers['if-none-match'] ?? '')
    .split(',')
    .map((t) => t.trim().replace(/^W\//, ''));
  if (matches.includes(tag)) {
    response.writeHead(304, headers).end();
    return;
  }
  if (range === 'unsatisfiable') {
    refuse(response, 416, 'range not satisfiable', { 'Content-Range': `bytes */${info.size}` });
    return;
  }
  if (range) {
    await sendFile(file, request, response, 206, {
      ...headers,
      'Content-Range': `bytes ${range.start}-${range.end}/${info.size}`,
      'Content-Length': range.end - range.start + 1,
    }, range);
    return;
  }
  if (encoding) {
    const body = await compressedBody(file, info, encoding);
    response.writeHead(200, { ...headers, 'Content-Encoding': encoding, 'Content-Length': body.length });
    response.end(request.method === 'HEAD' ? undefined : body);
    return;
  }
  await sendFile(file, request, response, 200, { ...headers, 'Content-Length': info.size });
}

let options;
try {
  options = parseArgs(process.argv.slice(2));
} catch (error) {
  console.error(error.message);
  process.exit(2);
}
let root;
try {
  root = realpathSync(path.resolve(options.dir));
  if (!statSync(root).isDirectory()) throw new Error('not a folder');
} catch (error) {
  console.error(`cannot serve ${options.dir}: ${error.code === 'ENOENT' ? 'no such folder' : error.message}`);
  process.exit(2);
}
const server = createServer((request, response) => {
  serveFile(root, request, response).catch((error) => {
    if (!response.headersSent) refuse(response, 500, 'the file could not be read');
    else response.destroy(error);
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
