import { decodeJwt } from 'jose';
import { io, type Socket } from 'socket.io-client';
import { CLIENT_ID, newDataDir, signedInUser, signIn, startServiceProcess, userPool, type ServiceProcess } from '../testing/service-process.js';
import { storedTransaction } from '../testing/transactions.js';

const EVENT = 'tournament-transaction-update';
/** Generous: the machine is shared; an ended connection is seen long before. */
const ENDED_WITHIN = { timeout: 10_000, interval: 50 };

/** A connection that only listens, with what it received and whether the server ended it. */
async function listener(services: ServiceProcess, token: string) {
  const socket: Socket = io(`${services.backendUrl}/sync`, { auth: { token }, transports: ['websocket'], reconnection: false });
  await new Promise<void>((resolve, reject) => {
    socket.once('connect', () => resolve());
    socket.once('connect_error', reject);
  });
  const state = { received: [] as unknown[], denied: 0, endedAt: 0 };
  socket.on(EVENT, (message) => state.received.push(message));
  socket.on('access-denied', () => (state.denied += 1));
  socket.on('disconnect', () => (state.endedAt = Date.now()));
  return { socket, state };
}

function connects(services: ServiceProcess, token: string): Promise<string> {
  const socket = io(`${services.backendUrl}/sync`, { auth: { token }, transports: ['websocket'], reconnection: false });
  return new Promise((resolve) => {
    socket.once('connect', () => resolve('connected'));
    socket.once('connect_error', (error) => resolve(error.message));
  }).finally(() => socket.close()) as Promise<string>;
}

function identity(services: ServiceProcess, operation: string, body: Record<string, unknown>) {
  return fetch(services.identityUrl, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-amz-json-1.1', 'X-Amz-Target': `AWSCognitoIdentityProviderService.${operation}` },
    body: JSON.stringify(body),
  });
}

/** A push through REST, which the backend hands to the user's listening connections. */
async function push(services: ServiceProcess, token: string, tournamentId: string, number: number): Promise<number> {
  const previous = number === 0 ? null : `x${number - 1}`;
  const response = await fetch(`${services.backendUrl}/petanque/tournaments/sync/tournament/${tournamentId}/missing`, {
    method: 'POST',
    headers: { Authorization: token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ machineId: 'm-other', transactions: [storedTransaction(tournamentId, number, `x${number}`, previous)] }),
  });
  await response.arrayBuffer();
  return response.status;
}

/** A second sign-in of the same user: its own tokens, its own refresh token. */
async function anotherSession(services: ServiceProcess, username: string) {
  const outcome = await signIn(userPool(services), username, 'correct horse battery');
  if (outcome.kind !== 'signedIn') throw new Error('expected a session');
  return { accessToken: outcome.session.getAccessToken().getJwtToken(), refreshToken: outcome.session.getRefreshToken().getToken() };
}

describe('a connection that only listens ends with its sign-in', () => {
  let services: ServiceProcess;
  const sockets: Socket[] = [];
  beforeAll(async () => {
    services = await startServiceProcess(newDataDir());
  });
  afterAll(async () => {
    for (const socket of sockets) socket.close();
    await services.stop();
  });

  it('at RevokeToken: the listening socket is closed, the token is refused at once on REST and at a new handshake', async () => {
    await signedInUser(services, 'alice');
    const [revoked, kept] = [await anotherSession(services, 'alice'), await anotherSession(services, 'alice')];
    const watching = await listener(services, revoked.accessToken);
    sockets.push(watching.socket);
    expect(await push(services, kept.accessToken, 't-revoke', 0)).toBe(200);
    await vi.waitFor(() => expect(watching.state.received).toHaveLength(1), ENDED_WITHIN);
    // A REST call just before the revocation: its check is the one a cache would keep.
    expect(await push(services, revoked.accessToken, 't-revoke', 1)).toBe(200);

    expect((await identity(services, 'RevokeToken', { Token: revoked.refreshToken, ClientId: CLIENT_ID })).status).toBe(200);
    expect(await push(services, revoked.accessToken, 't-revoke', 2)).toBe(401);
    expect(await connects(services, revoked.accessToken)).toBe('Access denied');
    await vi.waitFor(() => expect(watching.state.endedAt).toBeGreaterThan(0), ENDED_WITHIN);
    expect(watching.state.denied).toBe(1);

    // The other sign-in of the same user goes on.
    expect(await push(services, kept.accessToken, 't-revoke', 2)).toBe(200);
    expect(await connects(services, kept.accessToken)).toBe('connected');
    expect(watching.state.received).toHaveLength(2);
  });

  it("at GlobalSignOut: every listening socket of the user is closed, another user's stays", async () => {
    const bob = await signedInUser(services, 'bob');
    const second = await anotherSession(services, 'bob');
    const carol = await signedInUser(services, 'carol');
    const [first, other, stranger] = [await listener(services, bob.accessToken), await listener(services, second.accessToken), await listener(services, carol.accessToken)];
    sockets.push(first.socket, other.socket, stranger.socket);

    expect((await identity(services, 'GlobalSignOut', { AccessToken: bob.accessToken })).status).toBe(200);
    await vi.waitFor(() => expect([first.state.endedAt, other.state.endedAt].every((at) => at > 0)).toBe(true), ENDED_WITHIN);
    expect(await push(services, second.accessToken, 't-bob', 0)).toBe(401);
    expect(await push(services, carol.accessToken, 't-carol', 0)).toBe(200);
    expect(stranger.state.endedAt).toBe(0);
  });

  it("at GlobalSignOut: the user's held-open change feed of the document server ends", async () => {
    const erin = await signedInUser(services, 'erin');
    const database = `${services.documentUrl}/userdb-${Buffer.from(erin.sub).toString('hex')}`;
    const headers = { Authorization: `Bearer ${erin.accessToken}`, 'Content-Type': 'application/json' };
    expect((await fetch(database, { method: 'PUT', headers })).status).toBe(201);
    const feed = await fetch(`${database}/_changes?feed=continuous&since=now&heartbeat=1000`, { headers });
    expect(feed.status).toBe(200);
    const drained = (async () => {
      try {
        for await (const _chunk of feed.body!) {
          // Heartbeats while the feed is open.
        }
        return 'ended';
      } catch {
        return 'ended';
      }
    })();
    expect((await identity(services, 'GlobalSignOut', { AccessToken: erin.accessToken })).status).toBe(200);
    expect(await Promise.race([drained, new Promise((resolve) => setTimeout(() => resolve('still open'), 10_000))])).toBe('ended');
  });
});

describe('a connection that only listens ends at its token expiry', () => {
  let services: ServiceProcess;
  beforeAll(async () => {
    services = await startServiceProcess(newDataDir(), undefined, { settings: ['--access-token-lifetime', '6'] });
  });
  afterAll(() => services.stop());

  it('is closed once the token expires, and the checked token is not taken on REST after its expiry', async () => {
    const dave = await signedInUser(services, 'dave');
    const expiresAt = Number(decodeJwt(dave.accessToken).exp) * 1000;
    const watching = await listener(services, dave.accessToken);
    try {
      // Checked within the cache's time, which would reach past the token's expiry.
      expect(await push(services, dave.accessToken, 't-dave', 0)).toBe(200);
      // The token's own 6 s first, then the same margin as for a sign-out.
      await vi.waitFor(() => expect(watching.state.endedAt).toBeGreaterThan(0), { ...ENDED_WITHIN, timeout: 6000 + ENDED_WITHIN.timeout });
      expect(watching.state.endedAt).toBeGreaterThanOrEqual(expiresAt - 50);
      expect(watching.state.denied).toBe(1);
      expect(await push(services, dave.accessToken, 't-dave', 1)).toBe(401);
    } finally {
      watching.socket.close();
    }
  });
});
