/**
 * How much a flood of unauthenticated sign-in starts slows the other services: the backend's median answer time
 * while nothing else runs (the floor) and while parallel InitiateAuth loops for made-up names run, and their ratio;
 * and an account's own sign-ins (through the identity client) idle and beside the flood.
 * Run: npm run bench:sign-in-flood
 */
import { randomBytes } from 'node:crypto';
import { CLIENT_ID, createAccount, newDataDir, signIn, startServiceProcess, userPool, type ServiceProcess } from '../testing/service-process.js';

const SAMPLES = 200;
const FLOODERS = 32;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function backendMedian(backendUrl: string): Promise<number> {
  const times: number[] = [];
  for (let sample = 0; sample < SAMPLES; sample++) {
    const started = performance.now();
    const response = await fetch(`${backendUrl}/time-sync`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{"id":1}' });
    await response.arrayBuffer();
    times.push(performance.now() - started);
  }
  return median(times);
}

function initiateAuth(identityUrl: string): Promise<Response> {
  return fetch(identityUrl, {
    method: 'POST',
    headers: { 'Content-Type': 'application/x-amz-json-1.1', 'X-Amz-Target': 'AWSCognitoIdentityProviderService.InitiateAuth' },
    body: JSON.stringify({
      AuthFlow: 'USER_SRP_AUTH',
      ClientId: CLIENT_ID,
      AuthParameters: { USERNAME: randomBytes(6).toString('hex'), SRP_A: randomBytes(384).toString('hex') },
    }),
  });
}

async function flood(identityUrl: string, until: { stopped: boolean }, counts: Map<number, number>): Promise<void> {
  while (!until.stopped) {
    const response = await initiateAuth(identityUrl);
    await response.arrayBuffer();
    counts.set(response.status, (counts.get(response.status) ?? 0) + 1);
  }
}

const SIGN_INS = 10;

/** The account's sign-ins one after another: their median and slowest time, and how many failed. */
async function signIns(services: ServiceProcess, account: { username: string; password: string }) {
  const times: number[] = [];
  let failed = 0;
  for (let attempt = 0; attempt < SIGN_INS; attempt++) {
    const started = performance.now();
    await signIn(userPool(services), account.username, account.password).catch(() => (failed += 1));
    times.push(performance.now() - started);
  }
  return { median: median(times), slowest: Math.max(...times), failed };
}

const dataDir = newDataDir();
const organiser = createAccount(dataDir, { username: 'organiser', email: 'organiser@example.test' });
const services = await startServiceProcess(dataDir);
try {
  const idleSignIns = await signIns(services, organiser);
  // The first sign-in starts the SRP worker.
  await (await initiateAuth(services.identityUrl)).arrayBuffer();
  await backendMedian(services.backendUrl);
  const floor = await backendMedian(services.backendUrl);
  const until = { stopped: false };
  const counts = new Map<number, number>();
  const started = performance.now();
  const flooders = Array.from({ length: FLOODERS }, () => flood(services.identityUrl, until, counts));
  const loaded = await backendMedian(services.backendUrl);
  const floodSignIns = await signIns(services, organiser);
  until.stopped = true;
  await Promise.all(flooders);
  const seconds = (performance.now() - started) / 1000;
  const answered = [...counts.entries()].map(([status, count]) => `${count} × ${status}`).join(', ');
  console.log(`backend median idle:  ${floor.toFixed(2)} ms`);
  console.log(`backend median flood: ${loaded.toFixed(2)} ms  (${FLOODERS} sign-in loops, ${answered} in ${seconds.toFixed(1)} s)`);
  console.log(`ratio flood/idle: ${(loaded / floor).toFixed(2)}`);
  const line = ({ median: middle, slowest, failed }: Awaited<ReturnType<typeof signIns>>) =>
    `median ${middle.toFixed(0)} ms, slowest ${slowest.toFixed(0)} ms, ${failed} of ${SIGN_INS} failed`;
  console.log(`account sign-in idle:  ${line(idleSignIns)}`);
  console.log(`account sign-in flood: ${line(floodSignIns)}`);
} finally {
  await services.stop();
}
