// One push into tournaments of 100, 10,000 and 30,000 transactions, through the running services'
// REST call, and how much longer the largest takes than the smallest. Run: npm run bench:push
import { newDataDir, signedInUser, startServiceProcess, type ServiceProcess } from '../testing/service-process.js';
import { storedTransaction } from '../testing/transactions.js';

const SIZES = [100, 10_000, 30_000];
const SEED_BATCH = 1000;
const SAMPLES = 30;
/** About the size of a real match result change, so that a long tournament's data is of a real size. */
const RESULT = { change: 'UPDATE_MATCH', matchId: 'm'.repeat(12), result: [[13, 7], [9, 13], [13, 11]], court: 'Court 4', note: 'x'.repeat(900) };

const transactionOf = (tournamentId: string, number: number) => ({
  ...storedTransaction(tournamentId, number, `i${number}`, number === 0 ? null : `i${number - 1}`),
  changes: [RESULT],
});

async function push(services: ServiceProcess, token: string, tournamentId: string, transactions: unknown[]): Promise<number> {
  const start = performance.now();
  const response = await fetch(`${services.backendUrl}/petanque/tournaments/sync/tournament/${encodeURIComponent(tournamentId)}/missing`, {
    method: 'POST',
    headers: { Authorization: token, 'Content-Type': 'application/json' },
    body: JSON.stringify({ machineId: 'bench', transactions }),
  });
  if (response.status !== 200) throw new Error(`push answered ${response.status}: ${await response.text()}`);
  return performance.now() - start;
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[values.length >> 1]!;

async function main(): Promise<void> {
  const services = await startServiceProcess(newDataDir());
  try {
    const { accessToken } = await signedInUser(services, 'bench');
    const medians: number[] = [];
    for (const size of SIZES) {
      const id = `pel:bench-${size}`;
      for (let from = 0; from < size; from += SEED_BATCH) {
        const batch = Array.from({ length: Math.min(SEED_BATCH, size - from) }, (_, index) => transactionOf(id, from + index));
        await push(services, accessToken, id, batch);
      }
      const times: number[] = [];
      for (let sample = 0; sample < SAMPLES; sample++) times.push(await push(services, accessToken, id, [transactionOf(id, size + sample)]));
      medians.push(median(times));
      console.log(`${String(size).padStart(6)} transactions: one push, median ${median(times).toFixed(2)} ms, max ${Math.max(...times).toFixed(2)} ms`);
    }
    console.log(`largest / smallest: ${(medians.at(-1)! / medians[0]!).toFixed(2)} (aim: at most 2)`);
  } finally {
    await services.stop();
  }
}

void main();
