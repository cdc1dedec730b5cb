// A tournament at the check-in desk, made through the engine's own manager in Node, and its event log
// as the browser's database holds it.
import 'fake-indexeddb/auto';
import { BehaviorSubject, NEVER } from 'rxjs';

import { createTournamentEngine } from '../../web/management/engine/tournament-engine';
import { EventLogDatabase } from '../../web/store/event-log/tournament-db-service';
import type { DisciplineEntryType } from '../../web/store/records/entities';
import type { EventLogRows } from './swiss-tournament';

export interface CheckInDiscipline {
  name: string;
  shortName: string;
  entryType: DisciplineEntryType;
  numPlayersPerTeam?: number;
}

export interface SeededCheckIn {
  tournamentId: string;
  disciplineIds: string[];
  rows: EventLogRows;
}

/**
 * A tournament in the state `check-in` with its disciplines, each with a planned swiss stage, and no entries;
 * stored in the event log of the user it belongs to.
 */
export async function checkInTournament(
  id: string, disciplines: CheckInDiscipline[], { userId, sport = 'table_soccer' }: { userId: string; sport?: string },
): Promise<SeededCheckIn> {
  const engine = createTournamentEngine({
    sport,
    appVersion: 'e2e',
    clock: { now: () => Date.now() },
    user$: new BehaviorSubject({ _id: userId } as never),
    machineId: () => 'e2e-machine',
    router: { navigate: async () => true, navigateByUrl: async () => true },
    sync: { emitNewTransactions: async () => undefined, tournamentReloadFeed: () => NEVER },
    dialogs: { resolveConflict: async () => ({ action: 'cancel' }), confirm: async () => false },
    wizzards: { getBeforePreliminaryHook: () => undefined, getSettingsUrl: () => undefined },
    unknownPlayers: { saveUnknownPlayersFromTournament: async () => undefined },
    translate: (key) => key,
    reloadApplication: () => undefined,
  });
  const tournaments = engine.tournaments;
  await tournaments.newTournament({ id });
  const manager = tournaments.manager;
  const tournamentId = tournaments.tournamentId();
  await manager.updateTournament({ name: 'Desk Cup' });
  await manager.prepareForCheckIn();
  // The desk works through the disciplines one choice at a time.
  await manager.updateTournamentSettings({ disableSingleDisciplineCheckInMode: true });
  const disciplineIds: string[] = [];
  for (const d of disciplines) {
    const options = d.numPlayersPerTeam ? { numPlayersPerTeam: d.numPlayersPerTeam } : {};
    disciplineIds.push((await manager.addDisciplineWithStage(d.name, d.shortName, d.name, d.entryType, 'swiss', options, {}))._id);
  }
  await tournaments.persistTournament();
  const databaseName = engine.db.databaseName;
  await tournaments.destroy();

  const db = new EventLogDatabase(databaseName);
  const rows: EventLogRows = {
    databaseName,
    tournamentMeta: await db.tournamentMeta.toArray(),
    tournamentTransactions: (await db.tournamentTransactions.toArray()).filter((t) => t.tournamentId === tournamentId),
  };
  db.close();
  return { tournamentId, disciplineIds, rows };
}
