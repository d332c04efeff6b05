// Prints what the built page loads, file by file: raw, and compressed as serve.mjs sends it (the
// build's own compressed copy, NAME.br or NAME.gz, where there is one; else gzip level 6 and
// brotli quality 5 as the server makes them; PNG as it is). The list is the service worker's, which holds
// every file the page loads (the browser test checks that).
//
//   node page_size.mjs [--dir build/web/apps/web/site]
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const at = process.argv.indexOf('--dir');
const dir = at >= 0 ? process.argv[at + 1] : path.join(path.dirname(new URL(import.meta.url).pathname), '..', '..', 'build', 'web', 'apps', 'web', 'site');
const source = readFileSync(path.join(dir, 'sw.js'), 'utf8');
const { files } = JSON.parse(/const kBuild = (\{[\s\S]*?\n\});/.exec(source)[1]);
const names = [...Object.keys(files), 'sw.js'];

const made = (name, suffix) => {
  const file = path.join(dir, name + suffix);
  return existsSync(file) ? readFileSync(file).length : null;
};
const rows = names.map((name) => {
  const bytes = readFileSync(path.join(dir, name));
  const packed = name.endsWith('.png');
  return {
    name,
    raw: bytes.length,
    gzip: packed ? bytes.length : (made(name, '.gz') ?? zlib.gzipSync(bytes, { level: 6 }).length),
    br: packed
      ? bytes.length
      : (made(name, '.br') ?? zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 5 } }).length),
  };
});
rows.push(rows.reduce((t, r) => ({ name: 'total', raw: t.raw + r.raw, gzip: t.gzip + r.gzip, br: t.br + r.br }), { raw: 0, gzip: 0, br: 0 }));
const kb = (n) => (n / 1024).toFixed(1).padStart(9);
console.log(`${'file'.padEnd(30)}${'raw KiB'.padStart(9)}${'gzip KiB'.padStart(10)}${'br KiB'.padStart(9)}`);
for (const r of rows) console.log(`${r.name.padEnd(30)}${kb(r.raw)} ${kb(r.gzip)}${kb(r.br)}`);
