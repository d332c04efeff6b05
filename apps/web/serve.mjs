// A small static file server for the built page: `./play` serves the game with it and the browser
// tests start one on a free port.
//
//   node serve.mjs --dir DIR [--host 127.0.0.1] [--port 8080]
//
// It prints the address it serves ("http://HOST:PORT/") as its first line once it listens; port 0
// picks a free one. Files outside DIR are never served.
import { createReadStream, promises as fs } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
};

function parseArgs(argv) {
  const options = { dir: null, host: '127.0.0.1', port: 8080 };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    const value = argv[i + 1];
    if (!['--dir', '--host', '--port'].includes(name) || value === undefined) {
      throw new Error(`usage: serve.mjs --dir DIR [--host HOST] [--port PORT] (bad argument "${name}")`);
    }
    i++;
    if (name === '--dir') options.dir = value;
    if (name === '--host') options.host = value;
    if (name === '--port') {
      if (!/^\d+$/.test(value) || Number(value) > 65535) throw new Error(`--port needs a number from 0 to 65535, got "${value}"`);
      options.port = Number(value);
    }
  }
  if (!options.dir) throw new Error('usage: serve.mjs --dir DIR [--host HOST] [--port PORT]');
  return options;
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
  // A rebuilt game must reach the browser on the next reload.
  response.writeHead(200, {
    'Content-Type': kTypes[path.extname(file)] ?? 'application/octet-stream',
    'Content-Length': info.size,
    'Cache-Control': 'no-cache',
  });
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
  console.error(`cannot serve on ${options.host}:${options.port}: ${error.message}`);
  process.exit(1);
});
server.listen(options.port, options.host, () => {
  const { port } = server.address();
  const host = options.host.includes(':') ? `[${options.host}]` : options.host;
  console.log(`http://${host}:${port}/`);
});
