import { defaultStageOptions } from '../../modes/core';
import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentManager } from '../../management/tournament-manager';
import { generateId } from '../../store';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { TournamentDatabase } from '../../store';
import type { StoredTransaction, Transaction } from '../../store';
import type { TournamentDbService } from '../../store/event-log';
import { TournamentLoaderService } from '../../store/tournament-service';
import { TournamentProcessorService } from '../tournament-processor/tournament-processor.service';

export interface TemplateTournament {
  tid: string;
  name: string;
  transactions: Transaction[];
}

/** One tournament: creation, check-in, a discipline, then one checked-in player per transaction. */
export async function templateTournament(transactionCount: number): Promise<TemplateTournament> {
  const tid = generateId();
  const name = 'Template Cup';
  const persistence = new PersistenceService(new TournamentDatabase(tid, false), { manualMode: true, standings: StandingsCalculator });
  const manager = new TournamentManager(tid, persistence);
  const transactions: Transaction[] = [];
  const close = () => transactions.push(...persistence.createTransaction());
  await manager.createTournament('petanque', { name });
  close();
  await manager.prepareForCheckIn();
  close();
  const standings = { columns: [], direction: 'rtl', hidePaused: false, hideRemoved: true };
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', { ...defaultStageOptions() }, standings);
  close();
  for (let i = transactions.length; i < transactionCount; i++) {
    await manager.addEntriesToDiscipline([{ _id: `p${i}`, type: 'player_name', name: `Player ${i}` }], discipline._id);
    close();
  }
  return { tid, name, transactions };
}

/** The template under a new tournament id and name, as a synchronisation would store it. */
export function copyOf(template: TemplateTournament, index: number): StoredTransaction[] {
  const tid = generateId();
  const text = JSON.stringify(template.transactions).replaceAll(template.tid, tid).replaceAll(template.name, `Cup ${index}`);
  return (JSON.parse(text) as Transaction[]).map((transaction) => ({
    ...transaction,
    _rev: '1-bench',
    sync: { timestamp: transaction.timestamp, deleted: 0 as const, userId: 'bench', machineId: 'bench' },
  }));
}

/** The meta processor over a petanque event-log database, as in a window with no tournament open. */
export function processorWithoutOpenTournament(db: TournamentDbService, appVersion: string): TournamentProcessorService {
  const loader = new TournamentLoaderService<TournamentManager>({
    db,
    clock: { now: () => Date.now() },
    standings: StandingsCalculator,
    createManager: (persistence, tid) => new TournamentManager(tid, persistence),
    dialogs: { resolveConflict: async () => ({ action: 'cancel' }) },
    router: { navigate: async () => undefined },
  });
  return new TournamentProcessorService({
    db,
    loader,
    openTournament: { currentTournamentId: () => '', manager: () => { throw new Error('none open'); } },
    sport: 'petanque',
    appVersion,
  });
}
