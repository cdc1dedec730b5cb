// One synchronisation request that never gets an answer must not hold the others. Machine A reaches the
// backend through a small loopback proxy that can hold one full-synchronisation request without ever
// answering it; machine B reaches the backend directly. A's results still reach B at once, and the
// held run, cut off after its time limit, is tried again and then gets through.
import 'fake-indexeddb/auto';
import { createServer, request as forward, type ServerResponse } from 'node:http';
import type { AddressInfo, Socket } from 'node:net';
import { connect } from 'node:net';

import { saveScreenshot } from './support/browser';
import { enterResultFromKeyboard } from './support/result-entry';
import { runningSwissTournament, type SeededTournament } from './support/swiss-tournament';
import {
  accessTokenOf,
  liveIds,
  openMachine,
  openTournament,
  resultOf,
  seedOnBoth,
  serverChainIds,
  startTwoMachineBed,
  withListRow,
  type Machine,
  type TwoMachineBed,
} from './support/two-machines';

const FULL_SYNC_LIST = '/tournaments/sync/tournament-list';

/** A proxy to the backend, HTTP and web sockets alike, that can hold the next request to a path. */
interface HoldingProxy {
  url: string;
  /** The next POST whose path ends so is taken and never answered. */
  holdNext(pathEnd: string): void;
  held: () => number;
  /** How many POSTs whose path ends so the backend answered through the proxy. */
  answered(pathEnd: string): number;
  /** Ends every connection but the held ones, as a network failure would. */
  dropConnections(): void;
  close(): Promise<void>;
}

async function holdingProxy(backendUrl: string): Promise<HoldingProxy> {
  const target = new URL(backendUrl);
  const answeredPaths: string[] = [];
  const held: ServerResponse[] = [];
  const connections = new Set<Socket>();
  let holding: string | undefined;
  const server = createServer((request, response) => {
    const path = request.url ?? '/';
    if (holding && request.method === 'POST' && path.endsWith(holding)) {
      holding = undefined;
      held.push(response);
      request.resume();
      return;
    }
    const upstream = forward({ host: target.hostname, port: target.port, method: request.method, path, headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode ?? 502, answer.headers);
      answer.pipe(response);
      answer.on('end', () => request.method === 'POST' && answeredPaths.push(path));
    });
    upstream.on('error', () => response.destroy());
    request.pipe(upstream);
  });
  server.on('connection', (socket) => {
    connections.add(socket);
    socket.on('close', () => connections.delete(socket));
  });
  server.on('upgrade', (request, socket, head) => {
    const upstream = connect(Number(target.port), target.hostname, () => {
      const lines = [`${request.method} ${request.url} HTTP/1.1`];
      for (let i = 0; i < request.rawHeaders.length; i += 2) lines.push(`${request.rawHeaders[i]}: ${request.rawHeaders[i + 1]}`);
      upstream.write(`${lines.join('\r\n')}\r\n\r\n`);
      upstream.write(head);
      socket.pipe(upstream).pipe(socket);
    });
    const end = () => (socket.destroy(), upstream.destroy());
    upstream.on('error', end).on('close', end);
    socket.on('error', end).on('close', end);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const heldSockets = () => new Set(held.map((response) => response.socket));
  return {
    url: `http://127.0.0.1:${(server.address() as AddressInfo).port}${target.pathname}`,
    holdNext: (pathEnd) => void (holding = pathEnd),
    held: () => held.length,
    answered: (pathEnd) => answeredPaths.filter((path) => path.endsWith(pathEnd)).length,
    dropConnections() {
      const keep = heldSockets();
      for (const socket of connections) if (!keep.has(socket)) socket.destroy();
    },
    close: () => {
      for (const socket of connections) socket.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}

let bed: TwoMachineBed;
let proxy: HoldingProxy;
let seed: SeededTournament;
const machines: Machine[] = [];

beforeAll(async () => {
  bed = await startTwoMachineBed();
  proxy = await holdingProxy(bed.services.backendUrl);
  seed = await withListRow(await runningSwissTournament('e2e-hung-cup', 'petanque'));
});

afterAll(async () => {
  await proxy?.close();
  await bed?.close(machines);
});

describe('a synchronisation request without an answer', () => {
  it("holds neither A's results on their way to B nor later runs", async () => {
    const a = await openMachine({ bed, backendUrl: proxy.url });
    machines.push(a);
    const b = await seedOnBoth(a, async () => (machines[1] = await openMachine({ bed })), bed.account, seed);
    for (const machine of [a, b]) await openTournament(machine, seed, 4);

    // A's channel breaks; its reconnection's full synchronisation asks for the list and gets no answer.
    const answeredBefore = proxy.answered(FULL_SYNC_LIST);
    proxy.holdNext(FULL_SYNC_LIST);
    proxy.dropConnections();
    await expect.poll(() => proxy.held(), { timeout: 30_000 }).toBe(1);

    // Each result reaches B well within the held request's time limit of 30 s.
    for (const [row, points] of [[0, '3'], [1, '5']] as const) {
      await enterResultFromKeyboard(a.page, row, points);
      await expect.poll(() => resultOf(b.page, row), { timeout: 15_000 }).toMatch(new RegExp(`${points}\\s*:\\s*7`));
    }
    await saveScreenshot(b.page, 'b while a request hangs');

    // The held run ends at its limit and is tried again, and then answered.
    await expect.poll(() => proxy.answered(FULL_SYNC_LIST), { timeout: 90_000, interval: 1_000 }).toBeGreaterThan(answeredBefore);
    const chain = await liveIds(a.page, bed.account, seed.tournamentId);
    expect(await liveIds(b.page, bed.account, seed.tournamentId)).toEqual(chain);
    expect(await serverChainIds(bed.services, await accessTokenOf(b), seed.tournamentId)).toEqual(chain);
  }, 240_000);
});
