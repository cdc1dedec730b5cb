import { io } from 'socket.io-client';

import { newDataDir, startServiceProcess, type ServiceProcess } from '../testing/service-process';

describe('the services process serves the partner display stand-in', () => {
  let services: ServiceProcess;
  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
  }, 60_000);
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
});
