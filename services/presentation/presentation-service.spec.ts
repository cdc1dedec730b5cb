import { io } from 'socket.io-client';

import { newDataDir, startServiceProcess, type ServiceProcess } from '../testing/service-process';
import { KEPT_REQUESTS, startPresentationStandIn } from './presentation-stand-in';

describe('the services process serves the partner display stand-in', () => {
  let services: ServiceProcess;
  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
  });
  afterAll(() => services?.stop());

  it('on the port it was given (here a free one): both reads and the socket namespace', async () => {
    const origin = `http://127.0.0.1:${services.ports.presentation}`;
    for (const path of ['displays/config', 'export']) {
      const response = await fetch(`${origin}/commander/tournaments/unknown/${path}`);
      expect([response.status, await response.json()]).toEqual([404, { message: 'Not found' }]);
    }
    const socket = io(`${origin}/presentation`, { query: { tournamentId: 'unknown' }, transports: ['websocket'], reconnection: false });
    try {
      await new Promise<void>((connected, failed) => {
        socket.once('connect', () => connected());
        socket.once('connect_error', failed);
      });
    } finally {
      socket.close();
    }
  });

  it.each([
    ['a malformed escape', '/commander/tournaments/%E0%A4%A/export', 400, 'Malformed percent-escape in the address'],
    ['an unknown address', '/commander/nothing', 404, 'Not found'],
  ])('answers %s plainly, without a page, a stack or a file path', async (_case, path, status, message) => {
    const response = await fetch(`http://127.0.0.1:${services.ports.presentation}${path}`);
    const text = await response.text();
    expect([response.status, response.headers.get('content-type')]).toEqual([status, expect.stringContaining('application/json')]);
    expect(JSON.parse(text)).toEqual({ message });
    expect(text).not.toMatch(/\/services\/|node_modules|<html/i);
  });
});

describe('the partner display stand-in', () => {
  it('keeps the paths of the latest requests only, however many arrive', async () => {
    const standIn = await startPresentationStandIn();
    try {
      const long = 'x'.repeat(10_000);
      for (let index = 0; index < 3 * KEPT_REQUESTS; index++) {
        await fetch(`${standIn.backendUrl}/tournaments/${long}-${index}/export`);
      }
      expect(standIn.requests).toHaveLength(KEPT_REQUESTS);
      expect(standIn.requests.at(-1)).toBe(`/commander/tournaments/${long}-${3 * KEPT_REQUESTS - 1}/export`);
    } finally {
      await standIn.close();
    }
  }, 60_000);

  it('keeps nothing of a request when it runs as the services run it', async () => {
    const standIn = await startPresentationStandIn({ recordRequests: false });
    try {
      expect((await fetch(`${standIn.backendUrl}/tournaments/${'x'.repeat(10_000)}/export`)).status).toBe(404);
      expect(standIn.requests).toEqual([]);
    } finally {
      await standIn.close();
    }
  });
});
