import { describe, expect, it } from 'vitest';

import { defaultStageOptions } from '../../modes/core';
import type { Group, Stage } from '../../store/records/entities';
import { createStats } from '../evaluation/standings-stats';
import { fromStats, type StandingsRow } from '../standings/standings-row';
import { SeedBuilder, type SeedReader, type SeedSettings, type SeedSource } from './seed-builder';

const STAGE = 'stage-1';

/** A source stage of groups holding ranked rows; rows are given best first. */
function sourceStage(groups: Record<string, Partial<StandingsRow>[]>): { reader: SeedReader; rows: StandingsRow[] } {
  const stage = {
    _id: STAGE,
    tournamentMode: 'swiss',
    options: defaultStageOptions(),
    standingsConfig: { columns: [{ _id: 'points', sort: true, visible: true }] },
  } as unknown as Stage;
  const groupRecords = Object.keys(groups).map((name, order) => ({ _id: name, order, stageId: STAGE }) as Group);
  const rows = Object.entries(groups).flatMap(([groupId, list]) =>
    list.map((figures, order) => {
      const entryId = figures.entryId!;
      const identity = {
        _id: `${groupId}_${entryId}`, entryId, tournamentId: 't', stageId: STAGE, disciplineId: figures.disciplineId ?? 'd',
        groupId, startIndex: order, order, deactivated: false, paused: false,
      };
      const row = { ...fromStats(identity, undefined, createStats()), matches: 3, ...figures };
      row.rank = order + 1;
      if (row.result === -1) row.result = order + 1;
      return row;
    }),
  );
  const reader = {
    stageById: () => stage,
    groupsByStage: () => groupRecords,
    standingsByStageGrouped: (_id: string, source: SeedSource = {}) => {
      const grouped = new Map<string, StandingsRow[]>();
      for (const group of groupRecords) {
        const kept = rows.filter(
          (r) => r.groupId === group._id && !r.deactivated &&
            (source.groupId === undefined || r.groupId === source.groupId) &&
            (source.disciplineId === undefined || r.disciplineId === source.disciplineId),
        );
        if (kept.length > 0) grouped.set(group._id, kept);
      }
      return grouped;
    },
  };
  return { reader: reader as unknown as SeedReader, rows };
}

const ranked = (prefix: string, points: number[]) => points.map((p, i) => ({ entryId: `${prefix}${i + 1}`, points: p }));

function settings(overrides: Partial<SeedSettings> = {}): SeedSettings {
  return {
    name: 'KO', mode: 'elimination', source: {}, createTeams: false, teamSeedingMode: 'firstWithSecond',
    entrySeedingMode: 'elimination', options: { ...defaultStageOptions(), numPlayersPerTeam: 2 }, ...overrides,
  };
}

const ids = (lists: StandingsRow[][]) => lists.map((rows) => rows.map((r) => r.entryId));

describe('qualified rows across groups', () => {
  const twoGroups = () => sourceStage({ A: ranked('a', [9, 7, 5, 3]), B: ranked('b', [10, 6, 4, 2]) }).reader;

  it.each<[string, Partial<SeedSettings>, string[][]]>([
    ['places 1 to 4: both winners and both runners-up', { fromPlace: 1, toPlace: 4 }, [['a1', 'a2'], ['b1', 'b2']]],
    ['places 3 to 6: the runners-up and the thirds', { fromPlace: 3, toPlace: 6 }, [['a2', 'a3'], ['b2', 'b3']]],
    ['a range beyond the rows takes the rest', { fromPlace: 7, toPlace: 20 }, [['a4'], ['b4']]],
    ['the best runner-up alone', { fromPlace: 3, toPlace: 3 }, [['a2']]],
    ['no range: every row', {}, [['a1', 'a2', 'a3', 'a4'], ['b1', 'b2', 'b3', 'b4']]],
  ])('%s', (_case, range, expected) => {
    expect(ids(new SeedBuilder(twoGroups(), STAGE).getEntriesForGroup({ source: {}, ...range }))).toEqual(expected);
  });

  it('ranks group winners by the sort columns, then the later tie-breaks', () => {
    const reader = sourceStage({ A: ranked('a', [5, 1]), B: ranked('b', [5, 1]) }).reader;
    const builder = new SeedBuilder(reader, STAGE);
    const merged = builder.selectPlaceRange([...reader.standingsByStageGrouped(STAGE).values()] as unknown as StandingsRow[][], 0, 1);
    expect(ids(merged)).toEqual([['a1']]);
  });

  it('keeps the entries of one group apart in an elimination seed', () => {
    const { seed } = new SeedBuilder(twoGroups(), STAGE).getSeed(settings({ fromPlace: 1, toPlace: 4 }));
    expect(seed).toHaveLength(2);
    for (const match of seed) expect(new Set(match.map((side) => String(side)[0])).size).toBe(2);
  });
});

describe('getSeed', () => {
  it('pairs a normal seed and drops an unpaired last entry', () => {
    const reader = sourceStage({ A: ranked('a', [5, 4, 3, 2, 1]) }).reader;
    expect(new SeedBuilder(reader, STAGE).getSeed(settings({ entrySeedingMode: 'normal' })).seed).toEqual([
      ['a1', 'a2'],
      ['a3', 'a4'],
    ]);
  });

  it('interleaves several groups in a normal seed', () => {
    const reader = sourceStage({ A: ranked('a', [5, 4]), B: ranked('b', [5, 4]) }).reader;
    expect(new SeedBuilder(reader, STAGE).getSeed(settings({ entrySeedingMode: 'normal' })).seed).toEqual([
      ['a1', 'b1'],
      ['a2', 'b2'],
    ]);
  });

  it('forms teams of two from seven rows as new team entries', () => {
    const reader = sourceStage({ A: ranked('p', [7, 6, 5, 4, 3, 2, 1]) }).reader;
    const result = new SeedBuilder(reader, STAGE).getSeed(settings({ createTeams: true, entrySeedingMode: 'normal' }));
    expect(result.newEntries).toEqual([
      { _id: 'p1_p2', type: 'team', players: ['p1', 'p2'] },
      { _id: 'p3_p4', type: 'team', players: ['p3', 'p4'] },
      { _id: 'p5_p6', type: 'team', players: ['p5', 'p6'] },
    ]);
    expect(result.seed).toEqual([['p1_p2', 'p3_p4']]);
  });

  it('gives member lists and no new entries to a mode with transient teams', () => {
    const reader = sourceStage({ A: ranked('p', [7, 6, 5, 4, 3, 2, 1]) }).reader;
    const result = new SeedBuilder(reader, STAGE).getSeed(
      settings({ mode: 'lord_have_mercy', createTeams: true, entrySeedingMode: 'normal' }),
    );
    expect(result.newEntries).toEqual([]);
    expect(result.seed).toEqual([[['p1', 'p2'], ['p3', 'p4']]]);
  });

  it('seeds direct play-offs from one table or interleaved groups', () => {
    const one = sourceStage({ A: ranked('a', [4, 3, 2, 1]) }).reader;
    const two = sourceStage({ A: ranked('a', [4, 3]), B: ranked('b', [4, 3]) }).reader;
    const mode = settings({ mode: 'direct_playoffs', entrySeedingMode: 'directPlayoffs' });
    expect(new SeedBuilder(one, STAGE).getSeed(mode).seed).toEqual([['a1', 'a2'], ['a3', 'a4']]);
    expect(new SeedBuilder(two, STAGE).getSeed(mode).seed).toEqual([['a1', 'b1'], ['a2', 'b2']]);
  });

  it('ranks cross-group buckets on copies, leaving the source table unchanged', () => {
    const { reader, rows } = sourceStage({ A: ranked('a', [3, 1]), B: ranked('b', [4, 2]) });
    const before = rows.map((r) => [r.rank, r.order, r.result]);
    const { seed } = new SeedBuilder(reader, STAGE).getSeed(settings({ entrySeedingMode: 'crossGroupElimination' }));
    // The ranked table is b1, a1, b2, a2: the best meets the last.
    expect(seed).toEqual([['b1', 'a2'], ['b2', 'a1']]);
    expect(rows.map((r) => [r.rank, r.order, r.result])).toEqual(before);
  });

  it.each<[string, Partial<SeedSettings>, string]>([
    ['cross-group with teams', { entrySeedingMode: 'crossGroupElimination', createTeams: true }, 'Cross group elimination not supported in combination with team seeding'],
    ['poule finals with teams', { entrySeedingMode: 'poules-principale', createTeams: true }, 'Poules finals seeding not supported in combination with team seeding'],
    ['an unknown seeding mode', { entrySeedingMode: 'zigzag' as SeedSettings['entrySeedingMode'] }, 'Unreachable case: "zigzag"'],
  ])('refuses %s', (_case, overrides, message) => {
    const reader = sourceStage({ A: ranked('a', [4, 3, 2, 1]) }).reader;
    expect(() => new SeedBuilder(reader, STAGE).getSeed(settings(overrides))).toThrow(message);
  });
});

describe('poules', () => {
  const placed = (prefix: string, places: number[]) =>
    places.map((result, i) => ({ entryId: `${prefix}${result}`, result, finalResult: result > 0, points: 4 - i }));

  it.each<[SeedSettings['entrySeedingMode'], string[][]]>([
    ['poules-principale', [['A1', 'B2'], ['A2', 'B1']]],
    ['poules-complementaire', [['A3', 'B4'], ['A4', 'B3']]],
  ])('seeds the %s of two poules in the fixed order', (entrySeedingMode, seed) => {
    const reader = sourceStage({ A: placed('A', [2, 1, 3, 4]), B: placed('B', [1, 2, 4, 3]) }).reader;
    expect(new SeedBuilder(reader, STAGE).getSeed(settings({ entrySeedingMode })).seed).toEqual(seed);
  });

  it('keeps five poules apart in the finals', () => {
    const poules = Object.fromEntries(['A', 'B', 'C', 'D', 'E'].map((p) => [p, placed(p, [1, 2, 3])]));
    const { seed } = new SeedBuilder(sourceStage(poules).reader, STAGE).getSeed(settings({ entrySeedingMode: 'poules-principale' }));
    const seeded = seed.flat().filter(Boolean);
    expect(seeded).toHaveLength(10);
    for (const match of seed.filter((m) => m.length === 2)) expect(String(match[0])[0]).not.toBe(String(match[1])[0]);
  });

  it('stops at an unfinished poule and reports it unfinished', () => {
    const reader = sourceStage({ A: placed('A', [1, 4, 0]), B: placed('B', [1, 2, 3]) }).reader;
    const builder = new SeedBuilder(reader, STAGE);
    expect(() => builder.getSeed(settings({ entrySeedingMode: 'poules-principale' }))).toThrow(
      'Poule is not finished: entry A0 has no final place',
    );
    expect(builder.poulesFinished()).toBe(false);
    expect(builder.poulesFinished({ groupId: 'B' })).toBe(true);
  });

  it('refuses poule finals without standings', () => {
    const builder = new SeedBuilder(sourceStage({}).reader, STAGE);
    expect(() => builder.getSeed(settings({ entrySeedingMode: 'poules-complementaire' }))).toThrow(
      'Poule is not finished: no standings available',
    );
  });

  it('reports poules unfinished when a discipline has no row in one of them', () => {
    const reader = sourceStage({ A: placed('A', [1, 2, 3]), B: placed('B', [1, 2, 3]).map((r) => ({ ...r, disciplineId: 'other' })) }).reader;
    expect(new SeedBuilder(reader, STAGE).poulesFinished({ disciplineId: 'd' })).toBe(false);
  });

  it('splits a ranking into snake-drawn poules named A, B, ...', () => {
    const reader = sourceStage({ A: ranked('a', [8, 7, 6, 5, 4, 3, 2, 1]) }).reader;
    const seeds = new SeedBuilder(reader, STAGE).getPouleSeeds(settings({ entrySeedingMode: 'normal' }));
    expect(seeds.map((s) => [s.name, s.tournamentMode, s.newEntries])).toEqual([
      ['A', 'poules', []],
      ['B', 'poules', []],
    ]);
    expect(seeds[0]!.seed.flat().sort()).toEqual(['a1', 'a4', 'a5', 'a8']);
    expect(() => new SeedBuilder(reader, STAGE).getPouleSeeds(settings({ createTeams: true }))).toThrow(
      'Poules seeding not supported in combination with team creation',
    );
  });
});
