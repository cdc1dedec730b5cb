import { defaultStageOptions, type StageOptions, type TournamentMode } from '../../modes/core';
import { PoulesService } from '../../modes/poules';
import type { Entry } from '../../store/records/entities';
import { generateId } from '../../store/records/ids';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { TournamentDatabase } from '../../store/database/tournament-database';
import { SeedBuilder, type SeedSettings, type StageSeed } from '../seeding/seed-builder';
import { StandingsCalculator } from '../standings/standings-calculator';
import type { StandingsRow } from '../standings/standings-row';
import { TournamentManager } from '../tournament-manager/tournament-manager';

/** A tournament of `count` players run through the manager, as the screens run it. */
export async function tournamentOf(count: number) {
  const tournamentId = generateId();
  const persistence = new PersistenceService(new TournamentDatabase(tournamentId, false), { manualMode: true, standings: StandingsCalculator });
  const manager = new TournamentManager(tournamentId, persistence);
  await manager.createTournament('petanque', { state: 'check-in' });
  const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, {});
  const players: Entry[] = Array.from({ length: count }, (_, i) => ({ _id: `p${i + 1}`, type: 'player_name', name: `Player ${i + 1}` }));
  await manager.addEntriesToDiscipline(players, discipline._id);
  const { reader } = persistence;

  const settle = async () => {
    persistence.createTransaction();
    await persistence.standingsSettled();
  };

  /** Creates and starts a stage from seeds; returns its id. */
  const startFromSeeds = async (name: string, seeds: StageSeed[]) => {
    const stage = await manager.createStageFromSeeds(discipline._id, name, {}, seeds);
    await manager.startStages([stage._id], { skipGroupCreation: true });
    await settle();
    return stage._id;
  };

  /** Plays every match that can be played, the left side winning, until none is left. */
  const playOut = async (stageId: string) => {
    for (let pass = 0; pass < 100; pass++) {
      const open = reader.matchesByStage(stageId).filter((match) => match.state === 'open');
      if (open.length === 0) break;
      for (const match of open) await manager.saveMatchResult(match._id, [[[7, 3]]], true);
      await settle();
    }
  };

  const rowsOf = (stageId: string) =>
    reader.groupsByStage(stageId).map((group) => reader.standingsByGroup(group._id) as unknown as Pick<StandingsRow, 'entryId' | 'result' | 'finalResult'>[]);
  return { manager, reader, persistence, discipline, players, startFromSeeds, playOut, rowsOf, settle };
}

export type Tournament = Awaited<ReturnType<typeof tournamentOf>>;

export const treeOptions = (thirdPlace: boolean): StageOptions => ({ ...defaultStageOptions({ numPoints: 7 }), eliminationThirdPlace: thirdPlace });

/** The two trees the poules preset proposes: the principale with, the complementaire without third place. */
export const PRESET_TREES: { kind: SeedSettings['entrySeedingMode']; thirdPlace: boolean }[] = [
  { kind: 'poules-principale', thirdPlace: true },
  { kind: 'poules-complementaire', thirdPlace: false },
];

export async function playedPoules(count: number): Promise<Tournament & { poulesStageId: string }> {
  const t = await tournamentOf(count);
  const seeds: StageSeed[] = PoulesService.snakeDistribution(t.players.map((p) => p._id)).map((ids, k) => ({
    name: PoulesService.pouleName(k), tournamentMode: 'poules', options: treeOptions(false), seed: PoulesService.createPouleSeed(ids), newEntries: [],
  }));
  const poulesStageId = await t.startFromSeeds('Poules', seeds);
  await t.playOut(poulesStageId);
  return { ...t, poulesStageId };
}

export function finalsSeed(t: Tournament, sourceStageId: string, kind: SeedSettings['entrySeedingMode'], thirdPlace: boolean, mode: TournamentMode = 'elimination'): StageSeed {
  const settings: SeedSettings = {
    name: kind, mode, source: { disciplineId: t.discipline._id }, createTeams: false, teamSeedingMode: 'firstWithLast',
    entrySeedingMode: kind, options: treeOptions(thirdPlace),
  };
  return { name: kind, tournamentMode: mode, options: settings.options, ...new SeedBuilder(t.reader, sourceStageId).getSeed(settings) };
}
