// Stages the page for serving: a folder with the page's files and nothing else (no build
// byproducts), the script, WebAssembly and data files under names that carry their content hash
// ("crowd_web.3f2a9c1b0d4e.wasm", cached for a year by the server), the page pointed at those
// names, and the service worker stamped with the staged files. Beside each file that compresses,
// its brotli and gzip forms at the highest quality (NAME.br, NAME.gz), which the server sends as
// they are instead of compressing on the fly.
//
//   node make_site.mjs --from BUILD_DIR --to SITE_DIR --template service-worker.js
//                      --hashed NAME... --plain NAME...
//
// --hashed files get their hash in the name; --plain files keep theirs (the page, its manifest and
// icons: addresses a browser or a home screen keeps, revalidated on each load). index.html must be
// among them: its `var crowdFiles = {};` is rewritten with the new names (the page asks for the
// scripts, and they for the rest, by that table). A hashed script holding that table too (the
// game's worker) gets the names of the files hashed before it, and then its own hash. The folder is replaced whole: a server
// never hands out half of two builds.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { writeWorker } from './make_worker.mjs';

function parseArgs(argv) {
  const options = { from: null, to: null, template: null, hashed: [], plain: [] };
  let list = null;
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (['--from', '--to', '--template'].includes(name)) {
      if (argv[i + 1] === undefined) throw new Error(`${name} needs a value`);
      options[name.slice(2)] = argv[++i];
      list = null;
    } else if (name === '--hashed' || name === '--plain') {
      list = options[name.slice(2)];
    } else if (name.startsWith('--') || !list) {
      throw new Error(`unknown option "${name}"`);
    } else {
      list.push(name);
    }
  }
  if (!options.from || !options.to || !options.template || !options.plain.includes('index.html')) {
    throw new Error('usage: make_site.mjs --from DIR --to DIR --template service-worker.js --hashed NAME... --plain index.html NAME...');
  }
  return options;
}

function read(dir, name) {
  try {
    return readFileSync(path.join(dir, name));
  } catch (error) {
    throw new Error(`cannot read ${name} of the page in ${dir}: ${error.message}`);
  }
}

// "crowd_web.wasm" with the first 12 hex digits of its SHA-256: "crowd_web.3f2a9c1b0d4e.wasm".
export function hashedName(name, bytes) {
  const hash = createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  const extension = path.extname(name);
  return `${name.slice(0, name.length - extension.length)}.${hash}${extension}`;
}

const kCompressible = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest']);

function writeCompressed(dir, name) {
  const bytes = readFileSync(path.join(dir, name));
  const brotli = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: zlib.constants.BROTLI_MAX_QUALITY,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  writeFileSync(path.join(dir, `${name}.br`), brotli);
  writeFileSync(path.join(dir, `${name}.gz`), zlib.gzipSync(bytes, { level: 9 }));
}

const kTable = 'var crowdFiles = {};';

function replaceOnce(text, from, to, what) {
  const at = text.indexOf(from);
  if (at < 0 || text.indexOf(from, at + 1) >= 0) throw new Error(`the file must hold ${what} exactly once: ${from}`);
  return text.slice(0, at) + to + text.slice(at + from.length);
}

function main(argv) {
  const options = parseArgs(argv);
  const staging = `${options.to}.tmp`;
  rmSync(staging, { recursive: true, force: true });
  mkdirSync(staging, { recursive: true });
  const names = {};
  for (const name of options.hashed) {
    let bytes = read(options.from, name);
    // A script that loads the game's other files (the game's worker) names them by the table it
    // holds, filled with the names staged before it.
    const text = bytes.toString('utf8');
    if (name.endsWith('.js') && text.includes(kTable)) {
      bytes = Buffer.from(replaceOnce(text, kTable, `var crowdFiles = ${JSON.stringify(names)};`, 'the table of file names'));
    }
    names[name] = hashedName(name, bytes);
    writeFileSync(path.join(staging, names[name]), bytes);
  }
  for (const name of options.plain) {
    if (name === 'index.html') continue;
    read(options.from, name);
    copyFileSync(path.join(options.from, name), path.join(staging, name));
  }
  let page = read(options.from, 'index.html').toString('utf8');
  page = replaceOnce(page, kTable, `var crowdFiles = ${JSON.stringify(names)};`, 'the table of file names');
  writeFileSync(path.join(staging, 'index.html'), page);
  writeWorker({
    dir: staging,
    template: options.template,
    out: path.join(staging, 'sw.js'),
    files: [...Object.values(names), ...options.plain],
  });
  for (const name of [...Object.values(names), ...options.plain, 'sw.js']) {
    if (kCompressible.has(path.extname(name))) writeCompressed(staging, name);
  }
  rmSync(options.to, { recursive: true, force: true });
  renameSync(staging, options.to);
}

try {
  main(process.argv.slice(2));
} catch (error) {
  console.error(`make_site: ${error.message}`);
  process.exit(1);
}
