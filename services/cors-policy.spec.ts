import { io } from 'socket.io-client';
import { OriginPolicy } from './cors-policy.js';
import { newDataDir, startServiceProcess, type ServiceProcess } from './testing/service-process.js';

describe('origin policy', () => {
  it.each([
    ['pel://localhost', true],
    ['http://127.0.0.1:4200', true],
    ['http://localhost:45123', true],
    ['http://localhost', true],
    ['http://[::1]:8080', true],
    ['http://petanque.localhost:43210', true],
    ['http://a.b.localhost', true],
    ['http://localhost.attacker.test:43210', false],
    ['http://attacker-localhost:43210', false],
    ['http://127.0.0.1:123456', false],
    ['https://app.attacker.test', false],
    ['http://127.0.0.1.attacker.test', false],
    ['http://127.0.0.1:4200.attacker.test', false],
    ['http://localhost:80@attacker.test', false],
    ['https://127.0.0.1:4200', false],
    ['pel://localhost.attacker.test', false],
    ['pel://localhost:1', false],
    ['null', false],
  ])('with the default origins, %s is allowed: %s', (origin, allowed) => {
    expect(new OriginPolicy().allows(origin)).toBe(allowed);
  });

  it('takes configured origins instead of the defaults', () => {
    const policy = new OriginPolicy(['http://desk.local.test:8443']);
    expect(policy.allows('http://desk.local.test:8443')).toBe(true);
    expect(policy.allows('http://127.0.0.1:4200')).toBe(false);
  });
});

describe('cross-origin requests to the running services', () => {
  let services: ServiceProcess;
  const base = () => ({
    identity: services.identityUrl,
    backend: `${services.backendUrl}/time-sync`,
    documents: `${services.documentUrl}/`,
    presentation: `http://127.0.0.1:${services.ports.presentation}/commander/tournaments/t/export`,
  });
  const preflight = (url: string, origin: string) =>
    fetch(url, {
      method: 'OPTIONS',
      headers: { Origin: origin, 'Access-Control-Request-Method': 'POST', 'Access-Control-Request-Headers': 'content-type,authorization', 'Access-Control-Request-Private-Network': 'true' },
    });

  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
  });
  afterAll(() => services.stop(), 30_000);

  it.each(['identity', 'backend', 'documents', 'presentation'] as const)('lets only the program’s pages use %s', async (service) => {
    const url = base()[service];
    for (const origin of ['pel://localhost', 'http://127.0.0.1:45678']) {
      const allowed = await preflight(url, origin);
      expect(allowed.status, origin).toBe(204);
      expect(allowed.headers.get('access-control-allow-origin')).toBe(origin);
      expect(allowed.headers.get('access-control-allow-private-network')).toBe('true');
    }
    const foreign = await preflight(url, 'https://app.attacker.test');
    expect(foreign.status).toBe(403);
    expect(foreign.headers.get('access-control-allow-origin')).toBeNull();
    expect(foreign.headers.get('access-control-allow-private-network')).toBeNull();
    // A request a browser sends without asking first is refused before it does anything.
    const simple = await fetch(url, { method: 'POST', headers: { Origin: 'https://app.attacker.test', 'Content-Type': 'text/plain' }, body: '{}' });
    expect(simple.status).toBe(403);
  });

  it('opens the real-time channel for the program’s pages only', async () => {
    const handshake = (origin: string) =>
      new Promise<string>((resolve) => {
        const socket = io(`${services.backendUrl}/sync`, { transports: ['websocket'], reconnection: false, extraHeaders: { Origin: origin }, auth: { token: 'none' } });
        socket.once('connect_error', (error) => {
          socket.close();
          resolve(error.message);
        });
      });
    // Past the origin check the handshake fails on the token; before it, on the upgrade itself.
    expect(await handshake('http://127.0.0.1:45678')).toBe('Access denied');
    expect(await handshake('https://app.attacker.test')).not.toBe('Access denied');
  });
});
