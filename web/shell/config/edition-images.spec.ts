// @vitest-environment jsdom
import { existsSync, readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';

import { describe, expect, it } from 'vitest';

import type { PelAppConfig } from './pel-app-config';

const ASSETS = resolve(__dirname, '../../../assets');
const MANIFEST = resolve(__dirname, '../hosting/public/manifest.webmanifest');
const EDITIONS = ['petanque', 'table_soccer', 'gnvb'] as const;
const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const SVG_NS = 'http://www.w3.org/2000/svg';

function shipped(edition: string): PelAppConfig {
  const path = resolve(ASSETS, `shared-assets/0/app-configurations/${edition}/pel-app-config.json`);
  return JSON.parse(readFileSync(path, 'utf8')) as PelAppConfig;
}

/** Site paths are served from assets/, with or without a leading slash. */
function assetFile(sitePath: string): string {
  return resolve(ASSETS, sitePath.replace(/^\//, ''));
}

/** Every image the document names, and the files the document head derives from its favicon. */
function imagePaths(config: PelAppConfig): string[] {
  const { favicon, images } = config.theme;
  const folder = favicon.slice(0, favicon.lastIndexOf('/'));
  return [
    favicon,
    `${folder}/apple-touch-icon.png`,
    `${folder}/safari-pinned-tab.svg`,
    ...Object.values(images).flatMap((image) => [image.darkMode, image.lightMode]),
    ...config.modes.map((mode) => mode.icon),
  ];
}

function parseXml(path: string): Document {
  const document = new DOMParser().parseFromString(readFileSync(path, 'utf8'), 'application/xml');
  const error = document.getElementsByTagName('parsererror')[0];
  if (error) throw new Error(`${path} is not well-formed: ${error.textContent ?? ''}`);
  return document;
}

function pngSize(path: string): { width: number; height: number } {
  const bytes = readFileSync(path);
  expect([...bytes.subarray(0, 8)], `${path} PNG signature`).toEqual(PNG_SIGNATURE);
  expect(bytes.toString('ascii', 12, 16), `${path} first chunk`).toBe('IHDR');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

/** Checks format, and the size a file name such as favicon-32x32.png states. */
function expectImage(sitePath: string): void {
  const path = assetFile(sitePath);
  expect(existsSync(path), `${sitePath} exists`).toBe(true);
  if (path.endsWith('.png')) {
    const size = pngSize(path);
    const stated = /-(\d+)x(\d+)\.png$/.exec(path);
    if (stated) expect(size, sitePath).toEqual({ width: Number(stated[1]), height: Number(stated[2]) });
  } else if (path.endsWith('.svg')) {
    const root = parseXml(path).documentElement;
    expect([root.namespaceURI, root.localName], sitePath).toEqual([SVG_NS, 'svg']);
  } else {
    throw new Error(`${sitePath} is neither PNG nor SVG`);
  }
}

describe.each(EDITIONS)('images of the %s edition', (edition) => {
  const config = shipped(edition);

  it.each(imagePaths(config))('%s is there in its format and size', (sitePath) => {
    expectImage(sitePath);
  });

  it('mode icons hold the 48 by 48 symbol that mode icons are drawn from', () => {
    for (const { icon } of config.modes) {
      const symbol = parseXml(assetFile(icon)).getElementById('icon');
      expect(symbol?.getAttribute('viewBox'), icon).toBe('0 0 48 48');
    }
  });

  it('the favicon folder has the tile configuration the head points to, and its tile', () => {
    const folder = dirname(assetFile(config.theme.favicon));
    const document = parseXml(resolve(folder, 'browserconfig.xml'));
    expect(document.documentElement.localName).toBe('browserconfig');
    const tiles = [...document.getElementsByTagName('square150x150logo')].map((tile) => tile.getAttribute('src') ?? '');
    expect(tiles).toHaveLength(1);
    expect(pngSize(resolve(folder, tiles[0] as string))).toEqual({ width: 150, height: 150 });
  });
});

describe('web-app manifest icons', () => {
  const manifest = JSON.parse(readFileSync(MANIFEST, 'utf8')) as { icons: { src: string; sizes: string }[] };

  it.each(manifest.icons)('$src is a PNG of $sizes', ({ src, sizes }) => {
    expectImage(src);
    const { width, height } = pngSize(assetFile(src));
    expect(`${width}x${height}`).toBe(sizes);
  });
});
