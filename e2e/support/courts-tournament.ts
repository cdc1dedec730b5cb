// A running swiss tournament with courts and automatic announcement, made through the engine's own
// manager in Node: ten matches for eight courts, so two wait for a court to become free.
import 'fake-indexeddb/auto';
import { BehaviorSubject, NEVER } from 'rxjs';

import { createTournamentEngine } from '../../web/management/engine/tournament-engine';
import { EventLogDatabase } from '../../web/store/event-log/tournament-db-service';
import type { EventLogRows, SeededTournament } from './swiss-tournament';

const PLAYERS = [
  'Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo', 'Ida', 'Jonas',
  'Karla', 'Lukas', 'Mia', 'Noah', 'Olga', 'Paul', 'Quirin', 'Rosa', 'Simon', 'Tara',
];
export const COURT_COUNT = 8;
export const PLAYER_NAMES = PLAYERS;

export async function courtsTournament(id: string, sport = 'table_soccer'): Promise<SeededTournament> {
  const engine = createTournamentEngine({
    sport,
    appVersion: 'e2e',
    clock: { now: () => Date.now() },
    user$: new BehaviorSubject(null),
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
  await manager.updateTournament({ name: 'Court Cup' });
  await manager.updateTournamentSettings({ matchAnnouncement: 'automatic' });
  await manager.prepareForCheckIn(COURT_COUNT);
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, {});
  await manager.addEntriesToDiscipline(
    PLAYERS.map((name) => ({ _id: `player-${name.toLowerCase()}`, type: 'player_name' as const, name })),
    discipline._id,
  );
  const stage = tournaments.reader.latestStageByDiscipline(discipline._id);
  await tournaments.finishCheckInForStage(stage._id, false);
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
  return { tournamentId, disciplineId: discipline._id, stageId: stage._id, rows };
}
