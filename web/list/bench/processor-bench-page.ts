// Runs in Chromium: stores the tournaments in the real indexed database and lets the meta processor
// rebuild every row, as the application does after a large synchronisation.
import { BehaviorSubject, firstValueFrom, take, toArray } from 'rxjs';

import { Logger } from '../../shell/logging';
import { TournamentDbService } from '../../store/event-log';
import { copyOf, processorWithoutOpenTournament, templateTournament } from './bench-tournament';

async function runBench(tournaments: number, transactions: number): Promise<Record<string, number>> {
  Logger.setLogLevel('warn');
  const db = new TournamentDbService({
    sport: 'petanque',
    user$: new BehaviorSubject({ _id: `bench-${Date.now()}` }),
    clock: { now: () => Date.now() },
    machineId: () => 'bench',
  });
  const template = await templateTournament(transactions);
  let started = performance.now();
  const ids: string[] = [];
  for (let i = 0; i < tournaments; i++) {
    const copy = copyOf(template, i);
    ids.push(copy[0]!.tournamentId);
    await db.saveAllTransactionsFromSync(copy);
  }
  const storeMs = performance.now() - started;

  const processor = processorWithoutOpenTournament(db, 'bench');
  const rowsWritten = firstValueFrom(db.metaUpdated$.pipe(take(tournaments), toArray()));
  started = performance.now();
  for (const id of ids) db.transactionsUpdated$.next(id);
  await rowsWritten;
  const rebuildMs = performance.now() - started;
  processor.destroy();

  started = performance.now();
  const rows = await db.listTournamentMeta();
  const readListMs = performance.now() - started;
  db.close();
  return { storeMs, rebuildMs, readListMs, rows: rows.length };
}

(globalThis as { runBench?: typeof runBench }).runBench = runBench;
