import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { closeSync, existsSync, fstatSync, mkdtempSync, openSync, readFileSync } from 'node:fs';
import { createServer, type AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { AuthenticationDetails, CognitoUser, CognitoUserPool, type CognitoUserSession } from 'amazon-cognito-identity-js';

const ROOT = resolve(import.meta.dirname, '..', '..');
const TSX = join(ROOT, 'node_modules', '.bin', 'tsx');
export const USER_POOL_ID = 'eu-central-1_localonly';
export const CLIENT_ID = 'local-only-client';
/** A stop that takes longer is a fault of the services: they are killed and the stop fails. */
const STOP_LIMIT_MS = 10_000;
/**
 * A start that takes longer is a fault: the process is killed and the start fails naming what was missing.
 * A busy machine (eight test runs on eight cores) needs up to about a minute; callers' hooks allow more.
 */
export const READY_LIMIT_MS = 150_000;

/** The real services process on ports the system picks, with its own data folder. */
export interface ServiceProcess {
  dataDir: string;
  ports: { identity: number; backend: number; document: number; presentation: number };
  identityUrl: string;
  backendUrl: string;
  documentUrl: string;
  output: () => string;
  stop(): Promise<void>;
}

export function newDataDir(): string {
  return mkdtempSync(join(tmpdir(), 'pel-services-'));
}

/** Loopback ports free at the moment: services started on fixed ports keep their tokens valid over a restart. */
export async function freePorts(): Promise<ServiceProcess['ports']> {
  const one = () =>
    new Promise<number>((resolvePort, reject) => {
      const server = createServer();
      server.once('error', reject);
      server.listen(0, '127.0.0.1', () => {
        const { port } = server.address() as AddressInfo;
        server.close(() => resolvePort(port));
      });
    });
  return { identity: await one(), backend: await one(), document: await one(), presentation: await one() };
}

/**
 * Ports the system picks unless given: a restart on the ports of the run before keeps the clients' addresses.
 * With `logFile` the output goes to that file (appended), as the start script sends it to `services.log`;
 * `settings` are further command-line settings (`--access-token-lifetime 20`, …); `wrapper` is a command the process
 * runs under (`['strace', '-f', …]`).
 */
export async function startServiceProcess(
  dataDir = newDataDir(),
  fixedPorts?: ServiceProcess['ports'],
  { logFile, settings = [], wrapper = [] }: { logFile?: string; settings?: string[]; wrapper?: string[] } = {},
): Promise<ServiceProcess> {
  const port = (name: keyof ServiceProcess['ports']) => String(fixedPorts?.[name] ?? 0);
  const logFd = logFile === undefined ? undefined : openSync(logFile, 'a', 0o600);
  // What this run writes: a log file may hold the runs before it.
  const logStart = logFd === undefined ? 0 : fstatSync(logFd).size;
  const [command, ...prefix] = [...wrapper, TSX];
  const child: ChildProcess = spawn(
    command,
    [
      ...prefix,
      join(ROOT, 'services', 'main.ts'),
      ...['--data-dir', dataDir, '--identity-port', port('identity'), '--backend-port', port('backend')],
      ...['--document-port', port('document'), '--presentation-port', port('presentation')],
      ...settings,
    ],
    { cwd: ROOT, stdio: logFd === undefined ? ['ignore', 'pipe', 'pipe'] : ['ignore', logFd, logFd] },
  );
  if (logFd !== undefined) closeSync(logFd);
  let piped = '';
  const output = () => (logFile === undefined || !existsSync(logFile) ? piped : readFileSync(logFile).subarray(logStart).toString('utf8'));
  const ready = new Promise<ServiceProcess['ports']>((resolvePorts, reject) => {
    const check = () => {
      const match = /services ready (\{.*\})/.exec(output());
      if (match) resolvePorts(JSON.parse(match[1]) as ServiceProcess['ports']);
      return match !== null;
    };
    if (logFile === undefined) {
      child.stdout!.on('data', (chunk: Buffer) => {
        piped += chunk.toString();
        check();
      });
      child.stderr!.on('data', (chunk: Buffer) => (piped += chunk.toString()));
    } else {
      const timer = setInterval(() => check() && clearInterval(timer), 100);
      child.once('exit', () => clearInterval(timer));
    }
    child.once('exit', (code) => reject(new Error(`services exited with ${code}: ${output()}`)));
  });
  let late: NodeJS.Timeout | undefined;
  const limit = new Promise<never>((_, reject) => {
    late = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error(`the local services did not print "services ready" within ${READY_LIMIT_MS} ms; their output: ${output().slice(-2000)}`));
    }, READY_LIMIT_MS);
  });
  const ports = await Promise.race([ready, limit]).finally(() => clearTimeout(late));
  await answering(ports).catch((error: unknown) => {
    child.kill('SIGKILL');
    throw error;
  });
  const exited = new Promise<void>((resolveExit) => child.once('exit', () => resolveExit()));
  return {
    dataDir,
    ports,
    identityUrl: `http://127.0.0.1:${ports.identity}/`,
    backendUrl: `http://127.0.0.1:${ports.backend}/v1`,
    documentUrl: `http://127.0.0.1:${ports.document}`,
    output,
    async stop() {
      if (child.exitCode !== null) return;
      // A wrapper such as strace would detach on the signal and leave the services running: they get it themselves.
      const wrapped = wrapper.length > 0 ? childrenOf(child.pid!)[0] : undefined;
      if (wrapped === undefined) child.kill('SIGTERM');
      else process.kill(wrapped, 'SIGTERM');
      const timer = new Promise<'late'>((resolveLate) => setTimeout(() => resolveLate('late'), STOP_LIMIT_MS).unref());
      if ((await Promise.race([exited, timer])) === 'late') {
        child.kill('SIGKILL');
        await exited;
        throw new Error(`the services did not stop within ${STOP_LIMIT_MS} ms of SIGTERM: ${output().slice(-2000)}`);
      }
    },
  };
}

/** Every part answers HTTP once "services ready" is out (any status counts); one that does not is named. */
async function answering(ports: ServiceProcess['ports']): Promise<void> {
  const parts = ['identity', 'backend', 'document', 'presentation'] as const;
  await Promise.all(
    parts.map(async (part) => {
      try {
        const reply = await fetch(`http://127.0.0.1:${ports[part]}/`, { signal: AbortSignal.timeout(READY_LIMIT_MS) });
        await reply.body?.cancel();
      } catch (error) {
        throw new Error(`the local ${part} service on port ${ports[part]} does not answer: ${String(error)}`);
      }
    }),
  );
}

function childrenOf(pid: number): number[] {
  const file = `/proc/${pid}/task/${pid}/children`;
  return existsSync(file) ? readFileSync(file, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number) : [];
}

/** Runs the account tool on a (stopped) data folder and answers the account it created. */
export function createAccount(dataDir: string, options: { username: string; email: string; temporary?: boolean; groups?: string[] }) {
  const args = [join(ROOT, 'services', 'accounts-cli.ts'), 'create-account', '--data-dir', dataDir, '--username', options.username, '--email', options.email, '--json'];
  if (options.temporary) args.push('--temporary');
  if (options.groups) args.push('--groups', options.groups.join(','));
  const result = spawnSync(TSX, args, { cwd: ROOT, encoding: 'utf8' });
  if (result.status !== 0) throw new Error(result.stderr);
  return JSON.parse(result.stdout.trim()) as { username: string; email: string; sub: string; password: string };
}

/** The last code of that kind the services wrote for a user name into `codes.log`. */
export function lastCode(dataDir: string, username: string, purpose: 'verification' | 'password reset'): string {
  const lines = readFileSync(join(dataDir, 'codes.log'), 'utf8').trim().split('\n');
  const line = lines.reverse().find((candidate) => candidate.includes(`${purpose} code for ${username} `));
  if (!line) throw new Error(`no ${purpose} code for ${username}`);
  return line.slice(-6);
}

export function userPool(services: ServiceProcess): CognitoUserPool {
  return new CognitoUserPool({ UserPoolId: USER_POOL_ID, ClientId: CLIENT_ID, endpoint: services.identityUrl });
}

export type SignInOutcome =
  | { kind: 'signedIn'; user: CognitoUser; session: CognitoUserSession }
  | { kind: 'newPasswordRequired'; user: CognitoUser; requiredAttributes: unknown };

/** Password sign-in through the identity client (its default SRP flow). */
export function signIn(pool: CognitoUserPool, username: string, password: string): Promise<SignInOutcome> {
  const user = new CognitoUser({ Username: username, Pool: pool });
  return new Promise((resolveOutcome, reject) => {
    user.authenticateUser(new AuthenticationDetails({ Username: username, Password: password }), {
      onSuccess: (session) => resolveOutcome({ kind: 'signedIn', user, session }),
      onFailure: reject,
      newPasswordRequired: (_attributes, requiredAttributes) => resolveOutcome({ kind: 'newPasswordRequired', user, requiredAttributes }),
    });
  });
}

/** Signs up, confirms with the logged code and signs in; answers the session. */
export async function signedInUser(services: ServiceProcess, username: string, password = 'correct horse battery') {
  const pool = userPool(services);
  await new Promise((resolveSignUp, reject) =>
    pool.signUp(username, password, [{ Name: 'email', Value: `${username}@example.test` } as never], [], (error, result) => (error ? reject(error) : resolveSignUp(result))),
  );
  const user = new CognitoUser({ Username: username, Pool: pool });
  await new Promise((resolveConfirm, reject) =>
    user.confirmRegistration(lastCode(services.dataDir, username, 'verification'), true, (error, result) => (error ? reject(error) : resolveConfirm(result))),
  );
  const outcome = await signIn(pool, username, password);
  if (outcome.kind !== 'signedIn') throw new Error('expected a session');
  const session = outcome.session;
  return {
    user: outcome.user,
    session,
    sub: session.getIdToken().decodePayload()['sub'] as string,
    accessToken: session.getAccessToken().getJwtToken(),
  };
}

/** New tokens from the refresh token, as the program's forced refresh asks for them (changed groups). */
export function refreshedSession(user: CognitoUser, session: CognitoUserSession): Promise<CognitoUserSession> {
  return new Promise((resolveSession, reject) =>
    user.refreshSession(session.getRefreshToken(), (error: unknown, fresh: CognitoUserSession) => (error ? reject(error) : resolveSession(fresh))),
  );
}

/** The access token of an account made with `createAccount` (one that needs no new password). */
export async function accessTokenOf(services: ServiceProcess, account: { username: string; password: string }): Promise<string> {
  const outcome = await signIn(userPool(services), account.username, account.password);
  if (outcome.kind !== 'signedIn') throw new Error(`${account.username} did not get a session`);
  return outcome.session.getAccessToken().getJwtToken();
}

/** A fresh run of the services with an administrator and two signed-in users, alice and bob. */
export async function servicesWithUsers() {
  const dataDir = newDataDir();
  const admin = createAccount(dataDir, { username: 'admin', email: 'admin@example.test', groups: ['admin'] });
  const services = await startServiceProcess(dataDir);
  return {
    services,
    alice: await signedInUser(services, 'alice'),
    bob: await signedInUser(services, 'bob'),
    adminToken: await accessTokenOf(services, admin),
  };
}
