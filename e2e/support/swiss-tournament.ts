// Running tournaments (swiss, knock-out) made through the engine's own manager in Node, and its event log
// as the browser's database holds it, ready to be written into a page's IndexedDB.
import type { EngineTournamentService } from '../../web/management/engine/tournament-engine';
import type { StageOptions } from '../../web/modes/core';
import { namedPlayers, seedTournament, type EventLogRows } from './engine-seed';

export type { EventLogRows } from './engine-seed';

export interface SeededTournament {
  tournamentId: string;
  disciplineId: string;
  stageId: string;
  rows: EventLogRows;
}

const PLAYERS = ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo'];

/** The standings a new swiss stage gets from the edition: points first, then the tie-breaks. */
const SWISS_STANDINGS = {
  columns: [
    { _id: 'points', visible: true, sort: true },
    { _id: 'bh1', visible: true, sort: true },
    { _id: 'goalsDiff', visible: true, sort: true },
    { _id: 'matchesWon', visible: true, sort: false },
  ],
  direction: 'ltr',
  hidePaused: false,
  hideRemoved: true,
};

export interface TournamentSeed {
  id: string;
  name: string;
  mode: string;
  players: readonly string[];
  standingsConfig?: Record<string, unknown>;
  /** The stage's options beyond the edition's defaults. */
  options?: Partial<StageOptions>;
  sport?: string;
  /** Rounds played to the end before the next one is drawn; none by default. */
  playedRounds?: number;
  /** A colour mark on one player, visible to everyone. */
  mark?: { player: string; color: string; glow: boolean };
}

/** Eight players in a swiss discipline, started: round 1 is drawn and the tournament is running. */
export function runningSwissTournament(id: string, sport = 'table_soccer'): Promise<SeededTournament> {
  return runningTournament({ id, name: 'Spring Swiss', mode: 'swiss', players: PLAYERS, standingsConfig: SWISS_STANDINGS, sport });
}

/** A swiss discipline of `count` players in which `playedRounds` rounds are over and the next one is drawn. */
export function swissTournamentInRound(id: string, count: number, playedRounds: number): Promise<SeededTournament> {
  const players = Array.from({ length: count }, (_, index) => `Player ${String(index + 1).padStart(3, '0')}`);
  return runningTournament({ id, name: 'Big Swiss', mode: 'swiss', players, standingsConfig: SWISS_STANDINGS, playedRounds });
}

/** Eight players in a single knock-out tree, started: the first round of the bracket is drawn. */
export function runningEliminationTournament(id: string): Promise<SeededTournament> {
  return runningTournament({ id, name: 'Knock-out Cup', mode: 'elimination', players: PLAYERS });
}

/** What a test does through the manager once the stage is running, before the tournament is stored. */
export interface RunningTournamentSteps {
  after?(tournaments: EngineTournamentService, stageId: string): Promise<void>;
}

/** A tournament of one discipline with the players, its stage started, made through the manager. */
export function runningTournament(seed: TournamentSeed, { after }: RunningTournamentSteps = {}): Promise<SeededTournament> {
  return seedTournament({ id: seed.id, sport: seed.sport }, async (tournaments) => {
    const manager = tournaments.manager;
    await manager.updateTournament({ name: seed.name });
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Singles', 'S', seed.name, 'single', seed.mode, { ...seed.options }, seed.standingsConfig ?? {});
    await manager.addEntriesToDiscipline(namedPlayers(seed.players), discipline._id);
    if (seed.mark) await manager.markParticipant(namedPlayers([seed.mark.player])[0]!._id, seed.mark.color, true, seed.mark.glow);
    const stage = tournaments.reader.latestStageByDiscipline(discipline._id);
    await manager.startStages([stage._id], { skipGroupCreation: true });
    for (let round = 0; round < (seed.playedRounds ?? 0); round++) {
      const open = tournaments.reader.matchesByStage(stage._id).filter((match) => match.state !== 'played' && match.state !== 'bye');
      // Varied scores, so that the tie-breaks order the standings.
      for (const [index, match] of open.entries()) await manager.saveMatchResult(match._id, [[[7, index % 7]]], true);
      await manager.newRound(stage._id);
    }
    await after?.(tournaments, stage._id);
    return { disciplineId: discipline._id, stageId: stage._id };
  });
}
