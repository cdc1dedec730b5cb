import { existsSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { crc32, inflateSync } from 'node:zlib';

import { describe, expect, it } from 'vitest';

import { buildCatalogue } from './catalogue';
import { encodePng } from './png';
import { rasterise, type Shape } from './shapes';

const ASSETS = resolve(__dirname, '../../assets');

interface DecodedPng {
  width: number;
  height: number;
  rgba: Buffer;
}

/** Reads back what the encoder writes: checks every chunk's CRC and the unfiltered scanlines. */
function decodePng(png: Buffer): DecodedPng {
  let offset = 8;
  let width = 0;
  let height = 0;
  const data: Buffer[] = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const typed = png.subarray(offset + 4, offset + 8 + length);
    expect(png.readUInt32BE(offset + 8 + length), `CRC of ${typed.toString('ascii', 0, 4)}`).toBe(crc32(typed) >>> 0);
    const type = typed.toString('ascii', 0, 4);
    const body = typed.subarray(4);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      expect([...body.subarray(8)]).toEqual([8, 6, 0, 0, 0]);
    }
    if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const scanlines = inflateSync(Buffer.concat(data));
  const stride = width * 4;
  expect(scanlines.length).toBe((stride + 1) * height);
  const rows: Buffer[] = [];
  for (let y = 0; y < height; y++) {
    expect(scanlines[y * (stride + 1)], `filter of row ${y}`).toBe(0);
    rows.push(scanlines.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
  }
  return { width, height, rgba: Buffer.concat(rows) };
}

function pixel(image: { width: number; rgba: Uint8Array }, x: number, y: number): number[] {
  const at = (y * image.width + x) * 4;
  return [...image.rgba.subarray(at, at + 4)];
}

describe('encodePng', () => {
  it('writes pixels that read back unchanged, row by row', () => {
    const rgba = Uint8Array.from([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 1, 2, 3, 4, 5, 6, 7, 8]);
    const decoded = decodePng(encodePng(3, 2, rgba));
    expect(decoded).toMatchObject({ width: 3, height: 2 });
    expect([...decoded.rgba]).toEqual([...rgba]);
  });

  it('refuses a pixel buffer of the wrong length', () => {
    expect(() => encodePng(2, 2, new Uint8Array(15))).toThrow('Expected 16 bytes of pixels, got 15');
  });
});

describe('rasterise', () => {
  const disc: Shape = { kind: 'circle', cx: 50, cy: 50, r: 40, fill: '#4657bb' };
  const clippedRing: Shape = {
    kind: 'ring',
    cx: 50,
    cy: 0,
    r: 50,
    width: 10,
    stroke: '#ffffff',
    clip: { cx: 50, cy: 50, r: 40 },
  };

  it.each([
    ['centre of the disc', 50, 70, [0x46, 0x57, 0xbb, 255]],
    ['outside every shape', 2, 2, [0, 0, 0, 0]],
    ['ring inside the clip', 50, 50, [255, 255, 255, 255]],
    ['ring outside the clip, painted nowhere', 8, 18, [0, 0, 0, 0]],
  ])('%s', (_, x, y, expected) => {
    const image = rasterise([disc, clippedRing], { size: 100 });
    expect(pixel(image, x, y)).toEqual(expected);
  });

  it('smooths edges: a pixel half inside the disc is half covered in the disc colour', () => {
    // The edge at x = 90.5 runs through the middle of pixel 90.
    const image = rasterise([{ ...disc, r: 40.5 }], { size: 100 });
    const [r, g, b, a] = pixel(image, 90, 50) as [number, number, number, number];
    expect([r, g, b]).toEqual([0x46, 0x57, 0xbb]);
    expect(a).toBeGreaterThan(64);
    expect(a).toBeLessThan(192);
  });

  it('keeps the padding in the opaque background', () => {
    const image = rasterise([{ kind: 'roundRect', x: 0, y: 0, w: 100, h: 100, rx: 0, fill: '#ffffff' }], {
      size: 50,
      background: '#1b1b1b',
      padding: 0.2,
    });
    expect(pixel(image, 5, 5)).toEqual([0x1b, 0x1b, 0x1b, 255]);
    expect(pixel(image, 25, 25)).toEqual([255, 255, 255, 255]);
  });
});

describe('shipped edition images', () => {
  it('are what the generator writes (run tools/edition-images/generate.ts after changing the artwork)', () => {
    const stale: string[] = [];
    for (const [path, content] of buildCatalogue()) {
      const file = resolve(ASSETS, path);
      if (!existsSync(file)) {
        stale.push(`${path} (missing)`);
      } else if (typeof content === 'string') {
        if (readFileSync(file, 'utf8') !== content) stale.push(path);
      } else if (!decodePng(readFileSync(file)).rgba.equals(decodePng(content).rgba)) {
        // Pixels, not bytes: another zlib may deflate the same pixels differently.
        stale.push(path);
      }
    }
    expect(stale).toEqual([]);
  });
});
