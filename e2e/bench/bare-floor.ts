// The floor a screen's figure is set against: a bare page in the same browser, measured in the same
// run, that reads the same data and draws as many rows, without the application. A figure is
// printed as a ratio to it, so a busy machine slows both sides alike.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { cpus, loadavg } from 'node:os';
import type { Page } from 'playwright-core';

export interface BareWork {
  /** The records the screen reads, stored or sent as the application stores them. */
  records: readonly unknown[];
  /** Fetched over HTTP as one JSON text (a transaction log), or read from the page's own indexed database. */
  source: 'fetch' | 'indexeddb';
  /** Rows drawn, one count per table. */
  tables: readonly number[];
}

export interface BareFloor {
  /** From the address entered to the last row in the page, as the benchmarks wait for their screens. */
  measure(page: Page, work: BareWork): Promise<number>;
  close(): Promise<void>;
}

const DATABASE = 'bare-floor';

/** Runs in the bare page: reads the records, draws the rows. Written as plain browser script. */
const PAGE_SCRIPT = `
const params = new URLSearchParams(location.search);
const tables = params.get('tables').split(',').map(Number);
function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open('${DATABASE}', 1);
    request.onupgradeneeded = () => request.result.createObjectStore('records', { autoIncrement: true });
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
async function read() {
  if (params.get('source') === 'fetch') return JSON.parse(await (await fetch('/records')).text());
  const db = await openDatabase();
  return new Promise((resolve, reject) => {
    const request = db.transaction('records').objectStore('records').getAll();
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}
async function store() {
  const records = JSON.parse(await (await fetch('/records')).text());
  const db = await openDatabase();
  const tx = db.transaction('records', 'readwrite');
  tx.objectStore('records').clear();
  for (const record of records) tx.objectStore('records').add(record);
  await new Promise((resolve, reject) => ((tx.oncomplete = resolve), (tx.onerror = () => reject(tx.error))));
  document.body.dataset.stored = 'yes';
}
function draw(records) {
  let at = 0;
  for (const rows of tables) {
    const table = document.createElement('div');
    for (let row = 0; row < rows; row++) {
      const line = document.createElement('div');
      line.className = 'bare-row';
      const record = records.length ? records[at++ % records.length] : {};
      for (const text of [String(row + 1), String(record._id ?? record.name ?? row), JSON.stringify(record).slice(0, 24)]) {
        const cell = document.createElement('span');
        cell.textContent = text;
        line.append(cell);
      }
      table.append(line);
    }
    document.body.append(table);
  }
}
if (params.get('store')) store();
else read().then(draw);
`;

const PAGE = `<!doctype html><html><head><meta charset="utf-8"><title>bare</title>
<style>.bare-row { display: flex; gap: 8px; height: 36px; align-items: center; border-bottom: 1px solid #ddd; font: 14px sans-serif; }</style>
</head><body><script>${PAGE_SCRIPT}</script></body></html>`;

export async function startBareFloor(): Promise<BareFloor> {
  let records = '[]';
  const server: Server = createServer((request, response) => {
    if (request.url?.startsWith('/records')) {
      response.writeHead(200, { 'content-type': 'application/json', 'cache-control': 'no-store' }).end(records);
    } else {
      response.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' }).end(PAGE);
    }
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const origin = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  let storedFor: unknown;

  return {
    async measure(page, work) {
      records = JSON.stringify(work.records);
      const query = `tables=${work.tables.join(',')}&source=${work.source}`;
      if (work.source === 'indexeddb' && storedFor !== work.records) {
        await page.goto(`${origin}/bare?${query}&store=1`);
        await page.locator('body[data-stored="yes"]').waitFor({ state: 'attached' });
        storedFor = work.records;
      }
      const total = work.tables.reduce((sum, rows) => sum + rows, 0);
      const started = Date.now();
      await page.goto(`${origin}/bare?${query}`, { waitUntil: 'commit' });
      await page.locator('.bare-row').nth(total - 1).waitFor({ state: 'attached' });
      return Date.now() - started;
    },
    close: () => new Promise<void>((resolve) => server.close(() => resolve())),
  };
}

export const median = (values: readonly number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

/** "name: ours 512 ms, bare page 128 ms, ratio 4.0 (aim ≤ 3)", with the machine's load. */
export function ratioLine(name: string, ours: readonly number[], floor: readonly number[], aim?: number): string {
  const ratio = median(ours) / Math.max(median(floor), 1);
  const target = aim === undefined ? '' : ` (aim ≤ ${aim}${ratio <= aim ? ', met' : ', not met'})`;
  return `${name}: median ${Math.round(median(ours))} ms, bare page ${Math.round(median(floor))} ms, ratio ${ratio.toFixed(1)}${target}`;
}

/** The one-minute load average beside the core count, as the figures were measured. */
export function machineLoad(): string {
  return `load ${loadavg().map((value) => value.toFixed(1)).join(' ')} on ${cpus().length} cores`;
}
