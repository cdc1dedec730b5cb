// How long one large request within the caps holds the other callers of the services: the longest answer of the
// backend's clock while it runs, beside the request's own time. Run: npm run bench:held-requests
import { longestClockAnswerDuring } from '../testing/held-requests.js';
import { storedTransaction } from '../testing/transactions.js';
import { benchWithServices } from './bench-services.js';

void benchWithServices(async (services, user) => {
  const post = (path: string, body: unknown) =>
    fetch(`${services.backendUrl}/petanque/tournaments/sync/${path}`, {
      method: 'POST',
      headers: { Authorization: user.accessToken, 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
  const report = async (what: string, heavy: () => Promise<Response>) => {
    const start = performance.now();
    const { answer, longestMs } = await longestClockAnswerDuring(services.backendUrl, heavy);
    console.log(`${what}: answered ${answer.status} in ${(performance.now() - start).toFixed(0)} ms; the clock waited at most ${longestMs.toFixed(0)} ms`);
  };
  const states = Array.from({ length: 100_000 }, (_, index) => `pel:unknown-${index}:0000000001:i1:2`);
  await report('tournament-list of 100,000 unknown ids', () => post('tournament-list', states));
  const transactions = Array.from({ length: 60_000 }, (_, index) => ({ ...storedTransaction('pel:large', index, `i${index}`, index === 0 ? null : `i${index - 1}`), changes: [], name: undefined, format: undefined }));
  await report('push of 60,000 transactions', () => post(`tournament/${encodeURIComponent('pel:large')}/missing`, { machineId: 'm', transactions }));
});
