import { describe, expect, it } from 'vitest';

import type { StageOptions, TournamentMode } from '../../modes/core';
import { EliminationSeeding } from '../../modes/elimination';
import { PoulesService } from '../../modes/poules';
import { finalsSeed, playedPoules, PRESET_TREES, tournamentOf, treeOptions } from '../testing/poules-day';
import { NotEnoughEntriesForTeamsError, SeedBuilder, type SeedSettings, type StageSeed } from './seed-builder';

/** Fields of 2 to 8 poules of 3 and 4: every entry count whose snake distribution gives that many poules. */
const FIELDS = Array.from({ length: 32 - 6 + 1 }, (_, i) => i + 6).map((count) => [
  count, PoulesService.calculatePouleSizes(count).join('+'),
] as const);

describe('knock-out trees after poules', () => {
  it.each(FIELDS)('%i entries in poules of %s: both proposed trees are played to the end', async (count) => {
    const t = await playedPoules(count);
    for (const { kind, thirdPlace } of PRESET_TREES) {
      const seed = finalsSeed(t, t.poulesStageId, kind, thirdPlace);
      const stageId = await t.startFromSeeds(kind, [seed]);
      await t.playOut(stageId);

      const stuck = t.reader.matchesByStage(stageId).filter((m) => !['played', 'bye', 'skipped'].includes(m.state));
      expect(stuck, `${kind}: matches that can never be played`).toEqual([]);
      const [tree] = t.reader.groupsByStage(stageId);
      const roundsOfByes = t.reader.roundsByGroup(tree!._id).filter((round) => t.reader.matchesByRound(round._id).every((m) => m.state === 'bye'));
      expect(roundsOfByes.map((round) => round.name), `${kind}: rounds that hold no match`).toEqual([]);
      const [rows] = t.rowsOf(stageId);
      const places = rows!.map((row) => [row.result, row.finalResult]);
      expect(places.every(([, decided]) => decided), `${kind}: every place decided`).toBe(true);
      expect(rows![0]!.result, `${kind}: the champion heads the table`).toBe(1);
    }
  }, 30_000);
});

describe('a knock-out of three entries with the game for third place', () => {
  it('places the only semi-final loser third and creates no match that cannot be played', async () => {
    const t = await tournamentOf(3);
    const stageId = await t.startFromSeeds('KO', [
      { name: 'KO', tournamentMode: 'elimination', options: treeOptions(true), seed: EliminationSeeding.createFromTable(['p1', 'p2', 'p3']), newEntries: [] },
    ]);
    await t.playOut(stageId);

    expect(t.reader.matchesByStage(stageId).map((m) => m.state).sort()).toEqual(['bye', 'played', 'played', 'skipped']);
    const [rows] = t.rowsOf(stageId);
    // p3 beat p2 in the semi-final (the left side wins), then p1 beat p3 in the final.
    expect(rows!.map((row) => [row.entryId, row.result, row.finalResult])).toEqual([
      ['p1', 1, true],
      ['p3', 2, true],
      ['p2', 3, true],
    ]);
  });
});

describe('team building with too few entries', () => {
  it.each<[TournamentMode, string]>([
    ['lord_have_mercy', 'lhm'],
    ['elimination', 'firstWithLast'],
  ])('%s of places 1 to 2 of two groups is refused, not looped on', (mode, teamSeedingMode) => {
    return (async () => {
      const t = await playedPoules(6);
      const settings: SeedSettings = {
        name: 'Teams', mode, source: { disciplineId: t.discipline._id }, fromPlace: 1, toPlace: 2, createTeams: true,
        teamSeedingMode: teamSeedingMode as SeedSettings['teamSeedingMode'], entrySeedingMode: 'elimination',
        options: { ...treeOptions(false), numPlayersPerTeam: 2 },
      };
      const error = (() => {
        try {
          new SeedBuilder(t.reader, t.poulesStageId).getSeed(settings);
        } catch (e) {
          return e;
        }
        return undefined;
      })();
      expect(error).toBeInstanceOf(NotEnoughEntriesForTeamsError);
      expect((error as NotEnoughEntriesForTeamsError).details).toEqual({ count: 2, teamSize: 2 });
    })();
  }, 5_000);
});

describe('editing the settings of a running knock-out of two trees', () => {
  it('reaches the tree whose settings the stage carries and leaves the other tree and the played matches alone', async () => {
    const t = await tournamentOf(8);
    const encounter = (numPoints: number, numSets: number) => ({ name: 'Default', draw: false, numPoints, numSets, twoAhead: true, quickEntry: false });
    const tree = (name: string, numPoints: number, numSets: number, ids: string[]): StageSeed => ({
      name, tournamentMode: 'elimination', options: { ...treeOptions(false), matchConfigurations: [encounter(numPoints, numSets)] },
      seed: EliminationSeeding.createFromTable(ids), newEntries: [],
    });
    const stageId = await t.startFromSeeds('KO', [tree('Profi', 13, 1, ['p1', 'p2', 'p3', 'p4']), tree('Amateur', 13, 2, ['p5', 'p6', 'p7', 'p8'])]);
    const [profi, amateur] = t.reader.groupsByStage(stageId);
    const played = t.reader.matchesByGroup(amateur!._id).find((m) => m.state === 'open')!;
    await t.manager.saveMatchResult(played._id, [[[13, 5], [13, 7]]], true);
    await t.settle();

    // The settings page sends the first encounter's edited points as the stage's options.
    await t.manager.updateOptionsForStage(stageId, { matchConfigurations: [encounter(11, 1)] }, { alsoStage: true });

    const configurations = (groupId: string) => (t.reader.groupById(groupId).options as unknown as StageOptions).matchConfigurations;
    expect(configurations(profi!._id)).toEqual([encounter(11, 1)]);
    expect(configurations(amateur!._id)).toEqual([encounter(13, 2)]);
    expect((t.reader.stageById(stageId).options as unknown as StageOptions).matchConfigurations).toEqual([encounter(11, 1)]);
    expect(t.reader.matchById(played._id)).toMatchObject({ state: 'played', encounters: [[[13, 5], [13, 7]]] });
  });
});
