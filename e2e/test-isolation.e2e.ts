// A browser test's page reaches only the services its test routes it to: what it sends to the
// ports the editions name by default is refused, even while another copy listens there.
import { createServer, type Server } from 'node:http';
import type { Browser } from 'playwright-core';

import { launchChromium, newContext } from './support/browser';
import { startStaticServer, type StaticServer } from './support/static-server';

const BACKEND_PORT = 47311;
const PARTNER_DISPLAY_PORT = 47313;

let browser: Browser;
let site: StaticServer;
let otherCopy: Server | undefined;

beforeAll(async () => {
  [browser, site] = await Promise.all([launchChromium(), startStaticServer()]);
  otherCopy = await listenIfFree(BACKEND_PORT);
});

afterAll(async () => {
  await new Promise<void>((done) => (otherCopy ? otherCopy.close(() => done()) : done()));
  await Promise.all([browser?.close(), site?.close()]);
});

/** Stands for another copy of the services; a port taken already has one. */
async function listenIfFree(port: number): Promise<Server | undefined> {
  const server = createServer((_request, response) => response.writeHead(200, { 'access-control-allow-origin': '*' }).end('reached'));
  return new Promise((resolve) => {
    server.once('error', () => resolve(undefined));
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

test('requests and sockets to the default service ports are refused, other loopback ports are reached', async () => {
  const page = await (await newContext(browser)).newPage();
  await page.goto(`${site.origin}/assets-that-do-not-exist`);
  const outcome = await page.evaluate(
    async ({ backend, display, own }) => {
      const fetched = (url: string) =>
        fetch(url).then(
          (response) => `status ${response.status}`,
          () => 'refused',
        );
      const socket = await new Promise<string>((resolve) => {
        const ws = new WebSocket(`ws://127.0.0.1:${display}/presentation`);
        ws.onopen = () => resolve('open');
        ws.onclose = () => resolve('closed');
      });
      return { backend: await fetched(`http://127.0.0.1:${backend}/v1/time-sync`), socket, own: await fetched(own) };
    },
    { backend: BACKEND_PORT, display: PARTNER_DISPLAY_PORT, own: `${site.origin}/index.html` },
  );
  expect(outcome).toEqual({ backend: 'refused', socket: 'closed', own: 'status 200' });
});
