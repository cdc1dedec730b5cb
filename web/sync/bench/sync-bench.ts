// Full synchronisation of 50 tournaments of 1,000 transactions each to an empty second machine, and
// the time from a save on one machine to its arrival in the other's event log. Run: npm run bench:sync
import '@angular/compiler';
import 'fake-indexeddb/auto';

import { firstValueFrom, filter } from 'rxjs';

import { newDataDir, signedInUser, startServiceProcess } from '../../../services/testing/service-process';
import { createTransactionRecord, type StoredTransaction, type Transaction } from '../../store/transactions/transaction';
import { eventually, simulatedMachine } from '../testing/sync-machine';

const TOURNAMENTS = 50;
const TRANSACTIONS = 1000;
const LATENCY_SAMPLES = 20;

function chainOf(tournamentId: string): StoredTransaction[] {
  const chain: Transaction[] = [];
  for (let i = 0; i < TRANSACTIONS; i++) {
    const last = chain.at(-1);
    chain.push(createTransactionRecord(tournamentId, i, [{ change: 'ADD_COURTS', courts: [] } as never], 'ADD_COURTS', last?.number, last?.internalId));
  }
  return chain as StoredTransaction[];
}

async function main(): Promise<void> {
  const services = await startServiceProcess(newDataDir());
  try {
    const alice = await signedInUser(services, 'bench');
    const options = { backendUrl: services.backendUrl, userId: alice.sub, token: alice.accessToken };
    const a = simulatedMachine({ name: 'A', ...options });
    await eventually(() => a.online$.value, 'A online');
    for (let t = 0; t < TOURNAMENTS; t++) {
      const id = `bench-${String(t).padStart(2, '0')}`;
      await a.db.importTournamentFromDump({ name: id, transactions: chainOf(id) });
      await a.db.saveTournamentMeta({ _id: id, sport: 'petanque' } as never, TRANSACTIONS - 1, '');
    }
    await a.fullSync.performSync();

    const b = simulatedMachine({ name: 'B', ...options });
    b.goOffline();
    const start = performance.now();
    b.goOnline();
    await eventually(() => b.state.fullSyncProgressMax() === TOURNAMENTS && !b.state.isSyncing(), 'B synchronised', 600_000);
    const fullSyncMs = performance.now() - start;
    const stored = (await b.db.getTransactionCount('bench-49')) * TOURNAMENTS;

    const latencies: number[] = [];
    for (let i = 0; i < LATENCY_SAMPLES; i++) {
      const arrived = firstValueFrom(b.db.transactionsUpdated$.pipe(filter((id) => id === 'bench-00')));
      const sent = performance.now();
      await a.enter('bench-00');
      await arrived;
      latencies.push(performance.now() - sent);
    }
    latencies.sort((x, y) => x - y);
    console.log(`full sync: ${TOURNAMENTS} tournaments x ${TRANSACTIONS} transactions (${stored} stored) in ${(fullSyncMs / 1000).toFixed(2)} s`);
    console.log(`fast sync: save on A to stored on B, median ${latencies[LATENCY_SAMPLES >> 1]!.toFixed(1)} ms, max ${latencies.at(-1)!.toFixed(1)} ms`);
    a.close();
    b.close();
  } finally {
    await services.stop();
  }
}

await main();
process.exit(0);
