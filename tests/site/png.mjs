// A small PNG reader for the site checks and the browser tests:
// non-interlaced palette, grey, RGB and RGBA images of 8 bits or fewer per
// sample, as libpng and Chromium write them. Returns the size, the header
// fields, the RGB of every pixel and, for a palette image, its palette as
// 0xRRGGBB numbers.
import fs from 'node:fs';
import zlib from 'node:zlib';

export function readPng(file) {
  const data = fs.readFileSync(file);
  if (data.toString('latin1', 1, 4) !== 'PNG') throw new Error(`${file}: not a PNG`);
  let pos = 8;
  let header = null;
  let palette = null;
  const idat = [];
  while (pos < data.length) {
    const length = data.readUInt32BE(pos);
    const type = data.toString('latin1', pos + 4, pos + 8);
    const body = data.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0), height: body.readUInt32BE(4), bitDepth: body[8],
        colorType: body[9], interlace: body[12],
      };
    } else if (type === 'PLTE') palette = body;
    else if (type === 'IDAT') idat.push(body);
    pos += 12 + length;
  }
  if (!header) throw new Error(`${file}: no IHDR`);
  const { width, height, bitDepth, colorType, interlace } = header;
  const samples = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[colorType];
  if (interlace || bitDepth > 8 || !samples) throw new Error(`${file}: unsupported PNG layout`);
  const compressed = Buffer.concat(idat);
  const raw = zlib.inflateSync(compressed);
  const bpp = Math.max(1, (samples * bitDepth) / 8);
  const stride = Math.ceil((width * samples * bitDepth) / 8);
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const src = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = rows.subarray(y * stride, (y + 1) * stride);
    const up = y ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? out[i - bpp] : 0;
      const b = up[i];
      const c = i >= bpp ? up[i - bpp] : 0;
      let v = src[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[i] = v & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  const sample = (row, index) => {
    const bit = index * bitDepth;
    return (row[bit >> 3] >> (8 - bitDepth - (bit & 7))) & ((1 << bitDepth) - 1);
  };
  for (let y = 0; y < height; ++y) {
    const row = rows.subarray(y * stride, (y + 1) * stride);
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 3;
      if (colorType === 3) {
        const k = sample(row, x);
        palette.copy(rgb, o, k * 3, k * 3 + 3);
      } else if (colorType === 0 || colorType === 4) {
        const g = sample(row, x * samples) * (255 / ((1 << bitDepth) - 1));
        rgb[o] = rgb[o + 1] = rgb[o + 2] = g;
      } else {
        for (let k = 0; k < 3; ++k) rgb[o + k] = row[x * samples + k];
      }
    }
  }
  // The zlib header's FLEVEL field: 3 means the compressor's maximum level.
  const zlibLevel = compressed[1] >> 6;
  const colours = [];
  for (let k = 0; palette && k + 2 < palette.length; k += 3) colours.push(palette.readUIntBE(k, 3));
  return { ...header, rgb, palette: palette ? colours : null, zlibLevel, bytes: data.length };
}
