// The headless runner natively and as the web build under Node, side by side: the same autoplay run,
// the two forms taking turns, wall time, processor time (user and system, every thread) and peak
// memory (GNU time's maximum resident set) of each run, and the medians and their ratios. On a
// loaded machine the wall times swing with the other work; the processor times much less.
//
//   node bench/headless_wasm.mjs [--runs 5] [--seconds 900] [--level 1] [--pin CPU] [--native build/release/apps/headless/crowd_headless]
//
// --pin CPU runs both forms on that one processor (taskset): the web build's compiles in Node's
// background threads then take their turns with the run itself, as on a machine with one core to
// spare.
//
// The native runner's --wasm starts the web build (build/web/apps/headless/crowd_headless.js) under
// Node with the options the project uses, so both rows run through the same front door.
import { spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';

const root = path.join(path.dirname(new URL(import.meta.url).pathname), '..');
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 && process.argv[at + 1] ? process.argv[at + 1] : fallback;
};
const runs = Number(option('--runs', '5'));
const seconds = option('--seconds', '900');
const level = option('--level', '1');
const native = path.resolve(option('--native', path.join(root, 'build/release/apps/headless/crowd_headless')));
const pin = option('--pin', '');
if (!Number.isInteger(runs) || runs < 1) {
  console.error(`--runs must be a whole number of 1 or more, not "${option('--runs')}"`);
  process.exit(2);
}
if (pin !== '' && !/^[0-9]+$/.test(pin)) {
  console.error(`--pin must be one processor's number, not "${pin}"`);
  process.exit(2);
}
for (const [what, file] of [
  ['native runner (cmake --preset release && cmake --build --preset release --target crowd_headless)', native],
  ['web build of the runner (cmake --build --preset web --target crowd_headless)', path.join(root, 'build/web/apps/headless/crowd_headless.js')],
  ['GNU time', '/usr/bin/time'],
  ...(pin === '' ? [] : [['taskset (util-linux)', '/usr/bin/taskset']]),
]) {
  if (!existsSync(file)) {
    console.error(`missing: ${file}, the ${what}`);
    process.exit(2);
  }
}

const args = ['--level', level, '--seed', '1', '--autoplay', '--seconds', seconds, '--quiet'];
function once(extra) {
  const command = [native, ...args, ...extra];
  if (pin !== '') command.unshift('/usr/bin/taskset', '-c', pin);
  const r = spawnSync('/usr/bin/time', ['-f', '%e %M %U %S', ...command], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`${extra.join(' ') || 'native'} run failed (${r.status}): ${r.stderr.trim()}`);
  const [wall, kib, user, system] = r.stderr.trim().split('\n').pop().split(' ').map(Number);
  return { wall, mib: kib / 1024, cpu: user + system };
}
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

once([]);  // warm the file cache for both
once(['--wasm']);
const rows = { native: [], wasm: [] };
for (let i = 0; i < runs; i++) {
  rows.native.push(once([]));
  rows.wasm.push(once(['--wasm']));
}
const wall = (k) => median(rows[k].map((r) => r.wall));
const mib = (k) => median(rows[k].map((r) => r.mib));
const cpu = (k) => median(rows[k].map((r) => r.cpu));
const ratio = (key) => median(rows.wasm.map((r, i) => r[key] / rows.native[i][key]));
console.log(`level ${level}, ${seconds} s of game time, ${runs} runs each${pin === '' ? '' : `, on processor ${pin}`}, medians`);
for (const k of ['native', 'wasm'])
  console.log(`${k.padEnd(8)} wall ${wall(k).toFixed(3)} s   processor ${cpu(k).toFixed(3)} s   peak ${mib(k).toFixed(1)} MiB`);
console.log(`wasm ÷ native: wall ${ratio('wall').toFixed(2)}×, processor ${ratio('cpu').toFixed(2)}× (run by run, medians), ` +
            `peak ${(mib('wasm') / mib('native')).toFixed(2)}×`);
