import { connect, type Socket } from 'node:net';
import { newDataDir, startServiceProcess, type ServiceProcess } from './testing/service-process.js';

/** A raw connection that sends the text and then reads nothing and answers nothing. */
async function silentClient(port: number, text: string): Promise<Socket> {
  const socket = connect(port, '127.0.0.1');
  await new Promise<void>((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('error', reject);
  });
  socket.on('error', () => undefined);
  socket.write(text);
  return socket;
}

/** A socket.io upgrade to a websocket whose closing handshake will never be answered. */
const websocketUpgrade = [
  'GET /socket.io/?EIO=4&transport=websocket HTTP/1.1',
  'Host: 127.0.0.1',
  'Connection: Upgrade',
  'Upgrade: websocket',
  'Sec-WebSocket-Version: 13',
  'Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==',
  '',
  '',
].join('\r\n');

/** A request whose body never comes. */
const unfinishedRequest = 'POST /v1/tournaments HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: 1000\r\n\r\n{';

describe('stopping the services', () => {
  let services: ServiceProcess | undefined;
  afterEach(async () => {
    await services?.stop();
  });

  it('ends within moments while clients hold connections open that they never finish', async () => {
    services = await startServiceProcess(newDataDir());
    const { backend, presentation, document, identity } = services.ports;
    const clients = await Promise.all([
      silentClient(backend, websocketUpgrade),
      silentClient(presentation, websocketUpgrade),
      silentClient(backend, unfinishedRequest),
      silentClient(document, unfinishedRequest),
      silentClient(identity, unfinishedRequest),
    ]);
    // The upgrades are through once the services have answered them.
    await new Promise((resolve) => setTimeout(resolve, 300));

    const started = Date.now();
    await services.stop();
    expect(Date.now() - started).toBeLessThan(3_000);
    for (const client of clients) client.destroy();
  }, 60_000);
});
