// The floor a screen's figure is set against: a bare Angular page (one standalone component with
// signals, none of the application's code) in the same browser, measured in the same run, that reads
// the same data and draws as many rows. A figure is printed as a ratio to it, so a busy machine
// slows both sides alike. The page is built by the benchmarks themselves (bare-app/build.ts).
import { readFile } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { cpus, loadavg } from 'node:os';
import { extname, join, normalize } from 'node:path';
import type { Page } from 'playwright-core';

import { hostingCacheControl } from '../support/hosting-headers';
import { ensureBareApp } from './bare-app/build';
import { forgetCache } from './bench-browser';

export interface BareWork {
  /** The records the screen reads, stored or sent as the application stores them. */
  records: readonly unknown[];
  /** Fetched over HTTP as one JSON text (a transaction log), or read from the page's own indexed database. */
  source: 'fetch' | 'indexeddb';
  /** Rows drawn, one count per table. */
  tables: readonly number[];
}

export interface BareFloor {
  /**
   * From the address entered to the last row in the page, as the benchmarks wait for their screens;
   * on a first visit the browser's cache is emptied before.
   */
  measure(page: Page, work: BareWork, options?: { firstVisit?: boolean }): Promise<number>;
  /**
   * The floor of an in-app navigation: the page is started first, then its own navigation (a pushed
   * address and its popstate, as the benchmarks navigate the application) reads and draws; from that
   * navigation to the last row, waited for at every frame.
   */
  measureStarted(page: Page, work: BareWork): Promise<number>;
  close(): Promise<void>;
}

const CONTENT_TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
};

/** A file of the built page, or its index page for any other address. */
async function pageFile(folder: string, path: string): Promise<{ type: string; body: Buffer; served: string }> {
  const file = normalize(join(folder, decodeURIComponent(path)));
  const type = CONTENT_TYPES[extname(file)];
  if (type && file.startsWith(folder + '/')) {
    try {
      return { type, body: await readFile(file), served: file.slice(folder.length) };
    } catch {
      // Not one of its files: the index page.
    }
  }
  return { type: CONTENT_TYPES['.html']!, body: await readFile(join(folder, 'index.html')), served: '/index.html' };
}

export interface BareFloorOptions {
  /** As the application's static server is told: nothing kept, or kept as the edition's host lets it be. */
  caching?: 'none' | 'hosting';
}

export async function startBareFloor({ caching = 'none' }: BareFloorOptions = {}): Promise<BareFloor> {
  const folder = ensureBareApp();
  let records = '[]';
  const server: Server = createServer((request, response) => {
    const path = new URL(request.url ?? '/', 'http://bare').pathname;
    if (path === '/records') {
      response.writeHead(200, { 'content-type': 'application/json', 'cache-control': 'no-store' }).end(records);
      return;
    }
    pageFile(folder, path).then(
      ({ type, body, served }) =>
        response
          .writeHead(200, { 'content-type': type, 'cache-control': caching === 'hosting' ? hostingCacheControl(served) : 'no-store' })
          .end(body),
      () => response.writeHead(500).end(),
    );
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  let storedFor: unknown;

  const prepare = async (page: Page, work: BareWork) => {
    records = JSON.stringify(work.records);
    const query = `tables=${work.tables.join(',')}&source=${work.source}`;
    if (work.source === 'indexeddb' && storedFor !== work.records) {
      await page.goto(`${origin}/bare?${query}&store=1`);
      await page.locator('.bare-stored').waitFor({ state: 'attached' });
      storedFor = work.records;
    }
    // Leaving the page before is no part of the floor: the application's page may take long to unload.
    await page.goto('about:blank');
    return { query, total: work.tables.reduce((sum, rows) => sum + rows, 0) };
  };

  return {
    async measure(page, work, { firstVisit = false } = {}) {
      const { query, total } = await prepare(page, work);
      if (firstVisit) await forgetCache(page);
      const started = Date.now();
      await page.goto(`${origin}/bare?${query}`, { waitUntil: 'commit' });
      await page.locator('.bare-row').nth(total - 1).waitFor({ state: 'attached' });
      return Date.now() - started;
    },
    async measureStarted(page, work) {
      const { query, total } = await prepare(page, work);
      await page.goto(`${origin}/bare?started=1`);
      await page.locator('.bare-ready').waitFor({ state: 'attached' });
      const started = Date.now();
      await page.evaluate((to) => {
        history.pushState(null, '', to);
        dispatchEvent(new PopStateEvent('popstate', { state: null }));
      }, `/bare?${query}`);
      await page.waitForFunction((rows) => document.querySelectorAll('.bare-row').length >= rows, total, { polling: 'raf' });
      return Date.now() - started;
    },
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

export const median = (values: readonly number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** "name: median 512 ms, bare Angular page 128 ms, ratio 4.0 (aim ≤ 3, not met)". */
export function ratioLine(name: string, ours: readonly number[], floor: readonly number[], aim?: number): string {
  const ratio = median(ours) / Math.max(median(floor), 1);
  const target = aim === undefined ? '' : ` (aim ≤ ${aim}${ratio <= aim ? ', met' : ', not met'})`;
  return `${name}: median ${Math.round(median(ours))} ms, bare Angular page ${Math.round(median(floor))} ms, ratio ${ratio.toFixed(1)}${target}`;
}

/** The one-minute load average beside the core count, as the figures were measured. */
export function machineLoad(): string {
  return `load ${loadavg().map((value) => value.toFixed(1)).join(' ')} on ${cpus().length} cores`;
}
