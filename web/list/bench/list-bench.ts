// Tournament list benchmark: `npm run bench:list [-- tournaments transactions]` (default 500 and 200).
// The meta processor rebuilds every row in Debian's Chromium against its real indexed database
// (the page bundle is built here with esbuild and served on loopback); the list is then read
// and sorted as the page does. Prints JSON.
import { createServer } from 'node:http';
import { fileURLToPath } from 'node:url';

import { build } from 'esbuild';
import { chromium } from 'playwright-core';

const TOURNAMENTS = Number(process.argv[2] ?? 500);
const TRANSACTIONS = Number(process.argv[3] ?? 200);
const CHROMIUM = process.env['PEL_CHROMIUM'] ?? '/usr/bin/chromium';

async function pageBundle(): Promise<string> {
  const result = await build({
    entryPoints: [fileURLToPath(new URL('./processor-bench-page.ts', import.meta.url))],
    bundle: true,
    format: 'esm',
    platform: 'browser',
    target: 'es2022',
    write: false,
    logLevel: 'warning',
    // The engine's lock decorators need the legacy decorator transform, as in the application build.
    tsconfigRaw: { compilerOptions: { experimentalDecorators: true } },
  });
  return result.outputFiles[0]!.text;
}

async function main(): Promise<void> {
  const script = await pageBundle();
  const server = createServer((request, response) => {
    if (request.url === '/bench.js') {
      response.writeHead(200, { 'Content-Type': 'text/javascript' }).end(script);
    } else {
      response.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><script type="module" src="/bench.js"></script>');
    }
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as { port: number };
  const browser = await chromium.launch({ executablePath: CHROMIUM, args: ['--no-sandbox', '--disable-dev-shm-usage'] });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${port}/`);
    await page.waitForFunction(() => 'runBench' in globalThis);
    const figures = await page.evaluate(
      ([tournaments, transactions]) =>
        (globalThis as unknown as { runBench(a: number, b: number): Promise<Record<string, number>> }).runBench(tournaments!, transactions!),
      [TOURNAMENTS, TRANSACTIONS],
    );
    console.log(
      JSON.stringify(
        {
          tournaments: TOURNAMENTS,
          transactionsEach: TRANSACTIONS,
          storeAllMs: Math.round(figures['storeMs']!),
          processorRebuildAllRowsMs: Math.round(figures['rebuildMs']!),
          processorPerTournamentMs: Math.round((figures['rebuildMs']! / TOURNAMENTS) * 10) / 10,
          readListMs: Math.round(figures['readListMs']!),
          rows: figures['rows'],
        },
        null,
        2,
      ),
    );
  } finally {
    await browser.close();
    server.close();
  }
}

await main();
