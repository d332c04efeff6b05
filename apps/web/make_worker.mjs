// Writes the page's service worker for one build: service-worker.js with the build's version and
// the SHA-256 of each file the page loads in front of it. The version is derived from those
// hashes, so it changes exactly when a file of the page does.
//
//   node make_worker.mjs --dir DIR --template service-worker.js --out sw.js FILE...
//
// FILE names are relative to DIR (and to the page); a missing one is an error. make_site.mjs
// calls writeWorker for the staged page.
import { createHash } from 'node:crypto';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

function parseArgs(argv) {
  const options = { dir: null, template: null, out: null, files: [] };
  for (let i = 0; i < argv.length; i++) {
    const name = argv[i];
    if (['--dir', '--template', '--out'].includes(name)) {
      if (argv[i + 1] === undefined) throw new Error(`${name} needs a value`);
      options[name.slice(2)] = argv[++i];
    } else if (name.startsWith('--')) {
      throw new Error(`unknown option "${name}"`);
    } else {
      options.files.push(name);
    }
  }
  if (!options.dir || !options.template || !options.out || options.files.length === 0) {
    throw new Error('usage: make_worker.mjs --dir DIR --template service-worker.js --out sw.js FILE...');
  }
  return options;
}

// Writes OUT: the worker TEMPLATE with the build record of FILES (names relative to DIR) in front.
export function writeWorker(options) {
  const files = {};
  for (const name of [...options.files].sort()) {
    let bytes;
    try {
      bytes = readFileSync(path.join(options.dir, name));
    } catch (error) {
      throw new Error(`cannot read ${name} of the page in ${options.dir}: ${error.message}`);
    }
    files[name] = createHash('sha256').update(bytes).digest('hex');
  }
  const version = createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
  const template = readFileSync(options.template, 'utf8');
  const build = JSON.stringify({ version, files }, null, 2);
  const worker = `// Written by apps/web/make_worker.mjs for one build of the page.\nconst kBuild = ${build};\n\n${template}`;
  // Whole or not at all: a server may hand the worker out while the build runs.
  const temporary = `${options.out}.tmp`;
  writeFileSync(temporary, worker);
  renameSync(temporary, options.out);
}

if (process.argv[1] && import.meta.url === pathToFileURL(process.argv[1]).href) {
  try {
    writeWorker(parseArgs(process.argv.slice(2)));
  } catch (error) {
    console.error(`make_worker: ${error.message}`);
    process.exit(1);
  }
}
