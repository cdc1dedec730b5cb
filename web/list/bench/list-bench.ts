// Tournament list benchmark: run with `npx tsx web/list/bench/list-bench.ts [tournaments] [transactions]`.
// Stores 500 tournaments of 200 transactions each (in Node's in-memory indexed database), lets the
// meta processor rebuild every list row, then reads and sorts the list as the page does. Prints JSON.
import 'fake-indexeddb/auto';
import { BehaviorSubject, filter, firstValueFrom, take, toArray } from 'rxjs';

import { defaultStageOptions } from '../../modes/core';
import { TournamentManager } from '../../management/tournament-manager';
import { Logger } from '../../shell/logging';
import { TournamentDbService } from '../../store/event-log';
import { generateId } from '../../store/ids';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { TournamentDatabase } from '../../store/tournament-database';
import { TournamentLoaderService } from '../../store/tournament-service';
import type { StoredTransaction, Transaction } from '../../store/transaction';
import { TournamentProcessorService } from '../tournament-processor/tournament-processor.service';
import { TournamentTableDatasource } from '../tournament-table/tournament-table-datasource';

const TOURNAMENTS = Number(process.argv[2] ?? 500);
const TRANSACTIONS = Number(process.argv[3] ?? 200);

Logger.setLogLevel('warn');

/** One tournament: creation, check-in, a discipline, then one checked-in player per transaction. */
async function templateTournament(): Promise<{ tid: string; transactions: Transaction[] }> {
  const tid = generateId();
  const persistence = new PersistenceService(new TournamentDatabase(tid, false), { manualMode: true });
  const manager = new TournamentManager(tid, persistence);
  const transactions: Transaction[] = [];
  const close = () => transactions.push(...persistence.createTransaction());
  await manager.createTournament('petanque', { name: 'Template Cup' });
  close();
  await manager.prepareForCheckIn();
  close();
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', { ...defaultStageOptions() }, {
    columns: [],
    direction: 'rtl',
    hidePaused: false,
    hideRemoved: true,
  });
  close();
  for (let i = transactions.length; i < TRANSACTIONS; i++) {
    await manager.addEntriesToDiscipline([{ _id: `p${i}`, type: 'player_name', name: `Player ${i}` }], discipline._id);
    close();
  }
  return { tid, transactions };
}

/** The template under a new tournament id and name, as a synchronisation would store it. */
function copyOf(template: { tid: string; transactions: Transaction[] }, index: number): StoredTransaction[] {
  const tid = generateId();
  const text = JSON.stringify(template.transactions).replaceAll(template.tid, tid).replaceAll('Template Cup', `Cup ${index}`);
  return (JSON.parse(text) as Transaction[]).map((transaction) => ({
    ...transaction,
    _rev: '1-bench',
    sync: { timestamp: transaction.timestamp, deleted: 0, userId: 'bench', machineId: 'bench' },
  }));
}

async function main(): Promise<void> {
  const db = new TournamentDbService({
    sport: 'petanque',
    user$: new BehaviorSubject({ _id: `bench-${Date.now()}` }),
    clock: { now: () => Date.now() },
    machineId: () => 'bench',
  });
  const loader = new TournamentLoaderService<TournamentManager>({
    db,
    clock: { now: () => Date.now() },
    createManager: (persistence, tid) => new TournamentManager(tid, persistence),
    dialogs: { resolveConflict: async () => ({ action: 'cancel' }) },
    router: { navigate: async () => undefined },
  });

  let started = performance.now();
  const template = await templateTournament();
  const buildMs = performance.now() - started;

  started = performance.now();
  const ids: string[] = [];
  for (let i = 0; i < TOURNAMENTS; i++) {
    const copy = copyOf(template, i);
    ids.push(copy[0]!.tournamentId);
    await db.saveAllTransactionsFromSync(copy);
    if ((i + 1) % 100 === 0) process.stderr.write(`stored ${i + 1} of ${TOURNAMENTS}\n`);
  }
  const storeMs = performance.now() - started;

  // The processor starts only now, as after an application start with a filled database.
  const processor = new TournamentProcessorService({
    db,
    loader,
    openTournament: { currentTournamentId: () => '', manager: () => { throw new Error('none open'); } },
    sport: 'petanque',
    appVersion: 'bench',
  });
  const rowsWritten = firstValueFrom(db.metaUpdated$.pipe(take(TOURNAMENTS), toArray()));
  started = performance.now();
  for (const id of ids) db.transactionsUpdated$.next(id);
  await rowsWritten;
  const rebuildMs = performance.now() - started;
  processor.destroy();

  started = performance.now();
  const list = await db.listTournamentMeta();
  const source = new TournamentTableDatasource(new BehaviorSubject(list), new BehaviorSubject({ active: 'date', direction: 'desc' as const }), new BehaviorSubject(''));
  const visible = await firstValueFrom(source.connect().pipe(filter((rows) => rows.length === TOURNAMENTS)));
  const listMs = performance.now() - started;

  console.log(
    JSON.stringify(
      {
        tournaments: TOURNAMENTS,
        transactionsEach: TRANSACTIONS,
        buildTemplateMs: Math.round(buildMs),
        storeAllMs: Math.round(storeMs),
        processorRebuildAllRowsMs: Math.round(rebuildMs),
        processorPerTournamentMs: Math.round((rebuildMs / TOURNAMENTS) * 10) / 10,
        readAndSortListMs: Math.round(listMs),
        rowsVisible: visible.length,
      },
      null,
      2,
    ),
  );
  db.close();
}

await main();
