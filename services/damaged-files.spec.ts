import { cpSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { freePorts, newDataDir, refreshedSession, signedInUser, startServiceProcess, type ServiceProcess } from './testing/service-process.js';

type Session = Awaited<ReturnType<typeof signedInUser>>;

/** Each file of the data folder cut in the middle, as a write cut short by the disk would leave it, and what its loss costs. */
const FILES: Array<[string, (services: ServiceProcess, alice: Session) => Promise<void>]> = [
  [
    'token-families.json',
    async (services, alice) => {
      // The sign-ins it held are gone: their refresh tokens and access tokens are refused, nothing more.
      await expect(refreshedSession(alice.user, alice.session)).rejects.toMatchObject({ message: 'Invalid Refresh Token' });
      expect((await tournamentList(services, alice.accessToken)).status).toBe(401);
    },
  ],
  [
    'keys/token-signing-key.json',
    async (services, alice) => {
      // A new key: what the old one signed no longer verifies.
      expect((await tournamentList(services, alice.accessToken)).status).toBe(401);
      expect(readFileSync(join(services.dataDir, 'keys', 'token-signing-key.pub.pem'), 'utf8')).toContain('BEGIN PUBLIC KEY');
    },
  ],
  [
    'accounts.json',
    async (services, alice) => {
      expect((await tournamentList(services, alice.accessToken)).status).toBe(401);
    },
  ],
];

/** A signed-in call of the backend. */
const tournamentList = (services: ServiceProcess, token: string) =>
  fetch(`${services.backendUrl}/petanque/tournaments/sync/tournament-list`, { method: 'POST', headers: { Authorization: token, 'Content-Type': 'application/json' }, body: '[]' });

describe('a damaged file of the data folder', () => {
  const dataDir = newDataDir();
  let alice: Session;
  let ports: ServiceProcess['ports'];

  beforeAll(async () => {
    ports = await freePorts();
    const services = await startServiceProcess(dataDir, ports);
    try {
      alice = await signedInUser(services, 'alice');
    } finally {
      await services.stop();
    }
  });

  it.each(FILES)('%s cut short: is set aside and named in the log, and every service starts', async (file, lost) => {
    const copy = newDataDir();
    cpSync(dataDir, copy, { recursive: true });
    const path = join(copy, file);
    const whole = readFileSync(path);
    writeFileSync(path, whole.subarray(0, whole.length >> 1));

    const services = await startServiceProcess(copy, ports);
    try {
      const aside = readdirSync(dirname(path)).find((name) => name.startsWith(`${file.split('/').at(-1)}.damaged-`));
      expect(aside, services.output()).toBeDefined();
      expect(readFileSync(join(dirname(path), aside!))).toEqual(whole.subarray(0, whole.length >> 1));
      expect(services.output()).toContain(`${path}: damaged (`);
      expect(services.output()).toContain(`kept in ${join(dirname(path), aside!)}`);
      await lost(services, alice);

      // Identity, backend, documents and the display stand-in all answer.
      const carol = await signedInUser(services, 'carol');
      expect((await tournamentList(services, carol.accessToken)).status).toBe(200);
      const database = `${services.documentUrl}/userdb-${Buffer.from(carol.sub, 'utf8').toString('hex')}`;
      expect((await fetch(database, { method: 'PUT', headers: { Authorization: `Bearer ${carol.accessToken}`, 'Content-Type': 'application/json' } })).status).toBe(201);
      expect((await fetch(`http://127.0.0.1:${services.ports.presentation}/commander/tournaments/x/export`)).status).toBe(404);
    } finally {
      await services.stop();
    }
  }, 60_000);
});
