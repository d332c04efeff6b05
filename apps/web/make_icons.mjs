// Draws the home-screen icon of the page: a bright rounded square in the sky's colours with a
// crowd on it (the leader in front, two followers behind), written as PNG files at the sizes the
// manifest names. The web build runs it, so no picture is kept in the tree.
//
//   node make_icons.mjs --out DIR     writes DIR/icon-192.png and DIR/icon-512.png, and
//                                     DIR/icon-maskable-192.png and DIR/icon-maskable-512.png
//
// The maskable icons are for a home screen that cuts icons to a shape of its own (a circle, a
// squircle): the sky fills the whole square, and the crowd is drawn smaller, inside the circle of
// 40 % of the side around the middle that every such shape keeps.
//
// Shapes are signed distance functions; a pixel's coverage is its distance to the edge, which
// gives clean anti-aliased edges at any size without drawing the picture larger first.
import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const kIconSizes = [192, 512];

// The sky of the game (GlSceneRenderer's zenith and horizon), the leader's warm yellow, the
// followers' white, a soft shadow under each figure.
const kSkyTop = [64, 168, 255];
const kSkyBottom = [150, 216, 255];
const kLeader = [255, 196, 40];
const kLeaderShade = [240, 140, 20];
const kFollower = [255, 255, 255];
const kFollowerShade = [214, 230, 246];
const kShadow = [30, 80, 140];

// Distances in units of the icon's side (0..1), negative inside.
const circle = (cx, cy, r) => (x, y) => Math.hypot(x - cx, y - cy) - r;
function roundedSquare(inset, radius) {
  return (x, y) => {
    const half = 0.5 - inset - radius;
    const qx = Math.abs(x - 0.5) - half;
    const qy = Math.abs(y - 0.5) - half;
    return Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - radius;
  };
}
// A body: a capsule from (cx, top) down to (cx, bottom), cut flat at the bottom.
function body(cx, top, bottom, r) {
  return (x, y) => {
    const py = Math.min(Math.max(y, top), bottom);
    const capsule = Math.hypot(x - cx, y - py) - r;
    return Math.max(capsule, y - bottom);
  };
}
const ellipse = (cx, cy, rx, ry) => (x, y) => (Math.hypot((x - cx) / rx, (y - cy) / ry) - 1) * Math.min(rx, ry);

// A figure: shadow, body, head; the shade colour lights the lower part of the body.
function figure(cx, baseY, scale, colour, shade) {
  const headR = 0.085 * scale;
  const bodyR = 0.09 * scale;
  const bodyTop = baseY - 0.2 * scale;
  const headY = bodyTop - bodyR - headR * 0.9;
  return [
    { shape: ellipse(cx, baseY + 0.005, 0.13 * scale, 0.035 * scale), colour: kShadow, alpha: 0.35 },
    { shape: body(cx, bodyTop, baseY, bodyR), colour: shade },
    { shape: body(cx, bodyTop, baseY - 0.05 * scale, bodyR), colour },
    { shape: circle(cx, headY, headR), colour },
  ];
}

function layers() {
  return [
    ...figure(0.29, 0.7, 0.8, kFollower, kFollowerShade),
    ...figure(0.71, 0.7, 0.8, kFollower, kFollowerShade),
    ...figure(0.5, 0.78, 1.1, kLeader, kLeaderShade),
  ];
}

// How much smaller the crowd is drawn on a maskable icon, about the middle: its widest reach (the
// followers' shadows, 0.39 of the side from the middle) comes to 0.31, well inside 0.4.
const kMaskableScale = 0.8;

function drawIcon(size, maskable) {
  const pixels = Buffer.alloc(size * size * 4);
  const tile = maskable ? () => -1 : roundedSquare(0.02, 0.2);
  const shapes = layers();
  const scale = maskable ? kMaskableScale : 1;
  const px = 1 / size;
  for (let j = 0; j < size; j++) {
    for (let i = 0; i < size; i++) {
      const x = (i + 0.5) * px;
      const y = (j + 0.5) * px;
      const coverage = Math.min(1, Math.max(0, 0.5 - tile(x, y) / px));
      if (coverage === 0) continue;
      const t = y;
      let rgb = kSkyTop.map((c, k) => c + (kSkyBottom[k] - c) * t);
      // The crowd's shapes at the point that the scale about the middle brings here; distances
      // scale with it, so edges stay one pixel soft.
      const sx = 0.5 + (x - 0.5) / scale;
      const sy = 0.5 + (y - 0.5) / scale;
      for (const { shape, colour, alpha = 1 } of shapes) {
        const a = alpha * Math.min(1, Math.max(0, 0.5 - (shape(sx, sy) * scale) / px));
        if (a > 0) rgb = rgb.map((c, k) => c + (colour[k] - c) * a);
      }
      const o = (j * size + i) * 4;
      pixels[o] = Math.round(rgb[0]);
      pixels[o + 1] = Math.round(rgb[1]);
      pixels[o + 2] = Math.round(rgb[2]);
      pixels[o + 3] = Math.round(coverage * 255);
    }
  }
  return encodePng(size, size, pixels);
}

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}
// PNG's row filter `type` (0 none, 1 left, 2 up, 3 average, 4 Paeth) over `row`: each byte less
// its prediction from the pixel `bpp` bytes to its left and from the row above.
function filterRow(type, row, above, bpp) {
  const out = Buffer.alloc(row.length + 1);
  out[0] = type;
  for (let i = 0; i < row.length; i++) {
    const a = i >= bpp ? row[i - bpp] : 0;
    const b = above ? above[i] : 0;
    const c = above && i >= bpp ? above[i - bpp] : 0;
    let predicted = 0;
    if (type === 1) predicted = a;
    else if (type === 2) predicted = b;
    else if (type === 3) predicted = (a + b) >> 1;
    else if (type === 4) {
      const p = a + b - c;
      const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    }
    out[i + 1] = (row[i] - predicted) & 0xff;
  }
  return out;
}

// The pixel rows compressed the smallest of the usual ways: every row under one filter, or each
// row under the filter whose bytes stray least from zero. The pixels are the same whichever wins.
function compressRows(width, height, pixels, bpp) {
  const stride = width * bpp;
  const rowAt = (y) => pixels.subarray(y * stride, (y + 1) * stride);
  const stray = (filtered) => {
    let sum = 0;
    for (let i = 1; i < filtered.length; i++) sum += Math.min(filtered[i], 256 - filtered[i]);
    return sum;
  };
  let best = null;
  for (const fixed of [0, 1, 2, 3, 4, 'each']) {
    const rows = [];
    for (let y = 0; y < height; y++) {
      const above = y > 0 ? rowAt(y - 1) : null;
      const tries = (fixed === 'each' ? [0, 1, 2, 3, 4] : [fixed]).map((type) => filterRow(type, rowAt(y), above, bpp));
      rows.push(tries.reduce((least, t) => (stray(t) < stray(least) ? t : least)));
    }
    const compressed = zlib.deflateSync(Buffer.concat(rows), { level: 9, memLevel: 9 });
    if (!best || compressed.length < best.length) best = compressed;
  }
  return best;
}

// 8 bits a channel: RGB when every pixel is opaque (the maskable icons), else RGBA.
function encodePng(width, height, rgba) {
  let opaque = true;
  for (let i = 3; i < rgba.length && opaque; i += 4) opaque = rgba[i] === 255;
  let pixels = rgba;
  if (opaque) {
    pixels = Buffer.alloc(width * height * 3);
    for (let i = 0, o = 0; i < rgba.length; i += 4, o += 3) rgba.copy(pixels, o, i, i + 3);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8;
  header[9] = opaque ? 2 : 6;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', compressRows(width, height, pixels, opaque ? 3 : 4)),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

function main(argv) {
  const at = argv.indexOf('--out');
  if (at < 0 || !argv[at + 1]) {
    console.error('usage: make_icons.mjs --out DIR');
    process.exit(2);
  }
  const out = argv[at + 1];
  mkdirSync(out, { recursive: true });
  for (const size of kIconSizes) {
    writeFileSync(path.join(out, `icon-${size}.png`), drawIcon(size, false));
    writeFileSync(path.join(out, `icon-maskable-${size}.png`), drawIcon(size, true));
  }
}

main(process.argv.slice(2));
