// Tournaments for the stage-creation tests, made through the engine's own manager in Node and
// handed over as the event-log rows the browser's database holds.
import 'fake-indexeddb/auto';
import { BehaviorSubject, NEVER } from 'rxjs';

import { createTournamentEngine, type EngineTournamentService } from '../../web/management/engine/tournament-engine';
import { EventLogDatabase } from '../../web/store/event-log/tournament-db-service';
import type { EventLogRows } from './swiss-tournament';

export interface SeededStage {
  tournamentId: string;
  disciplineIds: string[];
  stageId: string;
  rows: EventLogRows;
}

const NAMES = ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo', 'Ida', 'Jonas', 'Karl', 'Lena', 'Mila', 'Nils', 'Olga', 'Paul', 'Quinn', 'Rosa', 'Sven', 'Tina'];

async function seed(id: string, build: (tournaments: EngineTournamentService) => Promise<Omit<SeededStage, 'rows' | 'tournamentId'>>, wizzard?: string): Promise<SeededStage> {
  const engine = createTournamentEngine({
    sport: 'table_soccer',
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
  await tournaments.newTournament({ id, wizzard });
  const tournamentId = tournaments.tournamentId();
  const built = await build(tournaments);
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
  return { tournamentId, rows, ...built };
}

const players = (prefix: string, count: number) =>
  NAMES.slice(0, count).map((name) => ({ _id: `${prefix}-${name.toLowerCase()}`, type: 'player_name' as const, name: `${name} ${prefix.toUpperCase()}` }));

/** Plays every open match of the stage's first round: the left side wins 7:3. */
async function playFirstRound(tournaments: EngineTournamentService, stageId: string): Promise<void> {
  for (const group of tournaments.reader.groupsByStage(stageId)) {
    const [round] = tournaments.reader.roundsByGroup(group._id);
    for (const match of tournaments.reader.matchesByRound(round!._id)) {
      if (match.state === 'bye') continue;
      await tournaments.manager.saveMatchResult(match._id, [[[7, 3]]], true);
    }
  }
}

/** Two disciplines sharing one swiss stage of eight players each; round 1 is played. */
export function sharedSwissStage(id: string): Promise<SeededStage> {
  return seed(id, async (tournaments) => {
    const { manager } = tournaments;
    await manager.updateTournament({ name: 'Shared Swiss' });
    await manager.prepareForCheckIn();
    const singles = await manager.addDiscipline('Singles', 'S', 'single');
    const juniors = await manager.addDiscipline('Juniors', 'J', 'single');
    const stage = await manager.addStage('Swiss', 'swiss', {}, {}, [singles._id, juniors._id]);
    await manager.addEntriesToDiscipline(players('s', 8), singles._id);
    await manager.addEntriesToDiscipline(players('j', 8), juniors._id);
    await tournaments.finishCheckInForStage(stage._id, false);
    await playFirstRound(tournaments, stage._id);
    return { disciplineIds: [singles._id, juniors._id], stageId: stage._id };
  });
}

/** One discipline of ten players in a swiss stage with round 1 played. */
export function swissStageOfTen(id: string, options: { wizzard?: string; players?: number } = {}): Promise<SeededStage> {
  return seed(
    id,
    async (tournaments) => {
      const { manager, reader } = tournaments;
      await manager.updateTournament({ name: 'Ten Swiss' });
      await manager.prepareForCheckIn();
      const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, {});
      await manager.addEntriesToDiscipline(players('p', options.players ?? 10), discipline._id);
      const stage = reader.latestStageByDiscipline(discipline._id);
      await tournaments.finishCheckInForStage(stage._id, false);
      await playFirstRound(tournaments, stage._id);
      return { disciplineIds: [discipline._id], stageId: stage._id };
    },
    options.wizzard,
  );
}

/** A new, empty challenger tournament as the list creates it. */
export function newChallengerTournament(id: string): Promise<SeededStage> {
  return seed(
    id,
    async (tournaments) => {
      await tournaments.manager.updateTournament({ name: '' });
      return { disciplineIds: [], stageId: '' };
    },
    'gnvb-challenger',
  );
}
