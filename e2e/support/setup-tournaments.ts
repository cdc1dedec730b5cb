// Tournaments for the stage-creation tests, made through the engine's own manager in Node and
// handed over as the event-log rows the browser's database holds.
import type { EngineTournamentService } from '../../web/management/engine/tournament-engine';
import { seedTournament, type EventLogRows } from './engine-seed';

export interface SeededStage {
  tournamentId: string;
  disciplineIds: string[];
  stageId: string;
  rows: EventLogRows;
}

const NAMES = ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo', 'Ida', 'Jonas', 'Karl', 'Lena', 'Mila', 'Nils', 'Olga', 'Paul', 'Quinn', 'Rosa', 'Sven', 'Tina'];

function seed(
  id: string, build: (tournaments: EngineTournamentService) => Promise<Omit<SeededStage, 'rows' | 'tournamentId'>>, wizzard?: string,
): Promise<SeededStage> {
  return seedTournament({ id, wizzard }, build);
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

/** One discipline of six players in a round robin of two groups of three, every match played. */
export function twoGroupRoundRobin(id: string): Promise<SeededStage> {
  return seed(id, async (tournaments) => {
    const { manager, reader } = tournaments;
    await manager.updateTournament({ name: 'Two Groups' });
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Groups', 'single', 'round_robin', {}, {});
    const entries = players('g', 6);
    await manager.addEntriesToDiscipline(entries, discipline._id);
    const stage = reader.latestStageByDiscipline(discipline._id);
    for (const [index, name] of ['A', 'B'].entries()) {
      const group = await manager.addGroup(discipline._id, stage._id, name);
      await manager.assignEntriesToGroup(entries.slice(index * 3, index * 3 + 3).map((entry) => entry._id), stage._id, group._id);
    }
    await manager.startStages([stage._id], { skipGroupCreation: true });
    for (let pass = 0; pass < 10; pass++) {
      const open = reader.matchesByStage(stage._id).filter((match) => match.state === 'open');
      if (open.length === 0) break;
      for (const match of open) await manager.saveMatchResult(match._id, [[[7, 3]]], true);
    }
    return { disciplineIds: [discipline._id], stageId: stage._id };
  });
}
