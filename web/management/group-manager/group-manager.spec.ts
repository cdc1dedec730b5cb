import { readFileSync } from 'node:fs';
import type { Match } from '../../store/records/entities';
import {
  InvalidPouleSizeError,
  LateCheckInNotPossibleError,
  NoNewRoundPossibleError,
  SNAKE_DRAW_BUCKET,
  SNAKE_DRAW_BUCKET_FIRST,
  SNAKE_DRAW_BUCKET_SECOND,
} from '../../modes/core';
import { ImpossibleResultError } from '../evaluation/result-validation';
import { GroupManager, IncompleteResultOfPlayedMatchError, assertTournamentState } from './group-manager';
import { ManagerFixture, players, testOptions } from './manager-fixture';
import { SeedBuilder } from '../seeding/seed-builder';
import { StageManager } from '../stage-manager/stage-manager';
import { StandingsCalculator } from '../standings';

const six = ['a', 'b', 'c', 'd', 'e', 'f'];

describe('GroupManager start and draws', () => {
  it('starts a group with the check-in order as draw order and its first round; a second start writes nothing', async () => {
    const t = await ManagerFixture.create();
    const { group, groupId, stage } = await t.started('swiss', six);
    const assignments = t.reader.entryAssignmentsByGroup(groupId);
    expect(assignments.map((a) => [a.entryId, a.drawOrder])).toEqual(six.map((id, i) => [id, i]));
    expect(t.matches(groupId)).toHaveLength(1);
    expect(t.matches(groupId)[0]!.every((m) => m.state === 'open' && m.entryIds.length === 2)).toBe(true);
    expect(t.reader.groupById(groupId).state).toBe('running');
    t.storedChanges();
    await group.start('swiss', stage.options);
    expect(t.storedChanges()).toEqual([]);
  });

  it('keeps the check-in order when the mode cannot randomize, even with randomizeEntries', async () => {
    const t = await ManagerFixture.create();
    const ids = ['h', 'g', 'f', 'e', 'd', 'c', 'b', 'a'];
    const { groupId } = await t.started('round_robin', ids, { randomizeEntries: true });
    const drawOrder = t.reader.entryAssignmentsByGroup(groupId).sort((x, y) => x.drawOrder! - y.drawOrder!);
    expect(drawOrder.map((a) => a.entryId)).toEqual(ids);
  });

  it('marks noNewRoundPossible when swiss finds no pairing and clears it when the last round goes', async () => {
    const t = await ManagerFixture.create();
    const { stages, group, groupId } = await t.started('swiss', ['a', 'b']);
    await t.play(stages, t.matches(groupId)[0]![0]!, [[13, 7]]);
    await expect(stages.newRound()).rejects.toBeInstanceOf(NoNewRoundPossibleError);
    expect(t.reader.groupById(groupId).noNewRoundPossible).toBe(true);
    await group.removeLastRound('swiss');
    expect(t.reader.groupById(groupId).noNewRoundPossible).toBe(false);
    expect(t.matches(groupId)).toHaveLength(0);
  });

  it('never marks a group of one entry when its mode finds nothing to draw', async () => {
    const t = await ManagerFixture.create();
    const stage = await t.stage('round_robin', ['a']);
    await expect(new StageManager(t.persistence, stage._id).start({ skipGroupCreation: true })).rejects.toBeInstanceOf(NoNewRoundPossibleError);
    expect(t.reader.groupsByStage(stage._id)[0]!.noNewRoundPossible).toBeUndefined();
  });

  it('draws the next snake round from the pots as they are now', async () => {
    const t = await ManagerFixture.create();
    const stage = await t.stage('snake_draw', six);
    const pot = (entryId: string, bucketId: string) =>
      t.writer.updateEntryBuckets(entryId, t.disciplineId, stage._id, [{ categoryId: SNAKE_DRAW_BUCKET, bucketId }]);
    for (const id of ['a', 'b', 'c']) await pot(id, SNAKE_DRAW_BUCKET_FIRST);
    for (const id of ['d', 'e', 'f']) await pot(id, SNAKE_DRAW_BUCKET_SECOND);
    const stages = new StageManager(t.persistence, stage._id);
    await stages.start({ skipGroupCreation: true });
    const groupId = t.reader.groupsByStage(stage._id)[0]!._id;
    const potsOf = (round: Match[]) => round.map((m) => m.entries.map((side) => (['a', 'b', 'c'].includes(side as string) ? 1 : 2)));
    expect(potsOf(t.matches(groupId)[0]!)).toEqual([[1, 2], [1, 2], [1, 2]]);
    for (const match of t.matches(groupId)[0]!) await t.play(stages, match, [[13, 5]]);
    // As after the last result's transaction.
    await StandingsCalculator.recalculateGroup(t.persistence, groupId);

    // c and e change pots between the rounds: the standings figures stay as they were.
    await pot('c', SNAKE_DRAW_BUCKET_SECOND);
    await pot('e', SNAKE_DRAW_BUCKET_FIRST);
    await stages.newRound();
    const first = new Set(['a', 'b', 'e']);
    const second = t.matches(groupId)[1]!;
    expect(second.map((m) => m.entries.filter((side) => first.has(side as string)).length)).toEqual([1, 1, 1]);
  });

  it.each([
    ['monster_dyp', { numPlayersPerTeam: 2 }],
    ['last_one_standing', {}],
  ] as const)('leaves an entry paused between two %s rounds out of the next draw and takes it back once resumed', async (mode, options) => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started(mode, ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'], options);
    const drawn = (round: number) => t.matches(groupId)[round]!.flatMap((m) => m.entries.flat());
    for (const match of t.matches(groupId)[0]!) await t.play(stages, match, [[13, 5]]);
    // As after the last result's transaction; a pause moves no figure of the row.
    await StandingsCalculator.recalculateGroup(t.persistence, groupId);

    await t.writer.pauseEntry('a');
    await stages.newRound();
    expect(drawn(1)).not.toContain('a');
    for (const match of t.matches(groupId)[1]!.filter((m) => m.state === 'open')) await t.play(stages, match, [[13, 5]]);
    await StandingsCalculator.recalculateGroup(t.persistence, groupId);

    await t.writer.unpauseEntry('a');
    await stages.newRound();
    expect(drawn(2)).toContain('a');
  });

  it('seeds the next stage without an entry that dropped out after its group was played, also where removed entries keep their place', async () => {
    const t = await ManagerFixture.create();
    const { stage, stages, groupId } = await t.started('swiss', ['a', 'b', 'c', 'd']);
    await t.writer.updateStage(stage._id, { standingsConfig: { ...stage.standingsConfig!, hideRemoved: false } });
    for (const match of t.matches(groupId)[0]!) await t.play(stages, match, [[13, 5]]);
    await StandingsCalculator.recalculateGroup(t.persistence, groupId);
    const seeded = () =>
      new SeedBuilder(t.reader, stage._id)
        .getSeed({ name: 'KO', mode: 'elimination', source: {}, createTeams: false, teamSeedingMode: 'firstWithSecond', entrySeedingMode: 'normal', options: testOptions() })
        .seed.flat();
    expect(seeded().sort()).toEqual(['a', 'b', 'c', 'd']);

    // As the deactivation's transaction recalculates: the row keeps its figures and its place.
    await t.writer.deactivateEntry('b', t.disciplineId);
    await StandingsCalculator.recalculateGroup(t.persistence, groupId);
    expect(seeded()).not.toContain('b');
  });

  it('draws further rounds from the standings and refuses to remove rounds where the mode forbids it', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six);
    for (const match of t.matches(groupId)[0]!) await t.play(stages, match, [[13, 5]]);
    await stages.newRound();
    const [first, second] = t.matches(groupId);
    const winners = first!.map((m) => m.entries[0]);
    // Monrad pairs the winners of round one with each other first.
    expect(second![0]!.entries.every((side) => winners.includes(side))).toBe(true);
    expect(t.reader.roundsByGroup(groupId).map((r) => r.index)).toEqual([0, 1]);

    const rr = await t.started('round_robin', ['p', 'q', 'r', 's']);
    await expect(rr.group.removeLastRound('round_robin')).rejects.toThrow('Removing the last round is not allowed for this mode');
  });

  it('pre-draws the next swiss round once the last one is complete, but not beyond the planned rounds', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six, { preDrawMatches: true, numRoundsPlanned: 2 });
    for (const match of t.matches(groupId)[0]!) await t.play(stages, match, [[13, 5]]);
    const drawn = await stages.preDrawMatch(groupId);
    expect(drawn?.length).toBe(3);
    expect(t.matches(groupId)).toHaveLength(2);
    for (const match of t.matches(groupId)[1]!) await t.play(stages, match, [[13, 5]]);
    expect(await stages.preDrawMatch(groupId)).toBeUndefined();
    expect(t.matches(groupId)).toHaveLength(2);
  });

  it('does not pre-draw when the organiser has not switched pre-drawing on', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six);
    for (const match of t.matches(groupId)[0]!) await t.play(stages, match, [[13, 5]]);
    expect(await stages.preDrawMatch(groupId)).toBeUndefined();
    expect(t.matches(groupId)).toHaveLength(1);
  });

  it('takes a late entry into the bye of a drawn swiss round and refuses late entries in round robin', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', ['a', 'b', 'c', 'd', 'e']);
    const bye = t.matches(groupId)[0]!.find((m) => m.state === 'bye')!;
    await stages.addEntries(players('late'), 'single', t.disciplineId);
    const rewritten = t.match(bye._id);
    expect(rewritten.entries).toEqual([bye.entries[0], 'late']);
    expect(rewritten.state).toBe('open');
    expect(t.reader.entryIdsByGroup(groupId)).toContain('late');

    await stages.addEntries(players('later', 'latest'), 'single', t.disciplineId);
    const round = t.matches(groupId)[0]!;
    expect(round).toHaveLength(4);
    expect(round[3]!.entries).toEqual(['later', 'latest']);

    const rr = await t.started('round_robin', ['p', 'q', 'r', 's']);
    await expect(rr.stages.addEntries(players('x'), 'single', t.disciplineId)).rejects.toBeInstanceOf(LateCheckInNotPossibleError);
  });

  it('refuses a poule of five when it seeds the poule bracket', async () => {
    const t = await ManagerFixture.create();
    const stage = await t.stage('poules', []);
    const stages = new StageManager(t.persistence, stage._id);
    const poule = await stages.addGroup('A', undefined, 'poules');
    await t.writer.addEntriesToDiscipline(players('a', 'b', 'c', 'd', 'e'), t.tournamentId, t.disciplineId, stage._id, poule._id);
    const error = await stages.start({ skipGroupCreation: true }).catch((e: unknown) => e);
    expect(error).toBeInstanceOf(InvalidPouleSizeError);
    expect((error as InvalidPouleSizeError).details).toEqual({ pouleName: 'A', count: 5 });
  });
});

describe('GroupManager brackets', () => {
  async function bracket(options = {}) {
    const t = await ManagerFixture.create();
    const started = await t.started('elimination', ['a', 'b', 'c', 'd'], options);
    const rounds = t.matches(started.groupId);
    return { t, ...started, semis: rounds[0]!, rounds };
  }

  it('seeds 1 against 4 in draw order and moves a winner on; a reset takes him back', async () => {
    const { t, stages, groupId, semis } = await bracket();
    expect(semis.map((m) => m.entries)).toEqual([
      ['a', 'd'],
      ['c', 'b'],
    ]);
    const final = () => t.matches(groupId).at(-1)![0]!;
    await t.play(stages, semis[0]!, [[13, 4]]);
    expect(final().entries).toContain('a');
    expect(final().state).toBe('incomplete');
    await t.play(stages, semis[1]!, [[13, 2]]);
    expect(final().state).toBe('open');
    expect(final().entryIds.sort()).toEqual(['a', 'c']);
    expect(final().entries).toEqual(['a', 'c']);

    await stages.resetMatch(t.match(semis[0]!._id));
    expect(t.match(semis[0]!._id)).toMatchObject({ state: 'open', encounters: [], adminConfirmation: false });
    expect(t.match(semis[0]!._id).winner).toBeUndefined();
    expect(final().entries).not.toContain('a');
    expect(final().state).toBe('incomplete');
  });

  it('skips the third-place match once its sides are known when the stage plays no third place', async () => {
    const { t, stages, groupId, semis } = await bracket({ eliminationThirdPlace: false });
    const rounds = t.reader.roundsByGroup(groupId);
    const thirdPlace = () => t.reader.matchesByRound(rounds[rounds.length - 2]!._id)[0]!;
    await t.play(stages, semis[0]!, [[13, 4]]);
    await t.play(stages, semis[1]!, [[13, 4]]);
    expect(thirdPlace().state).toBe('skipped');
    expect(thirdPlace().entries).toEqual(['d', 'b']);
  });
});

describe('GroupManager bracket corrections', () => {
  const eight = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'];

  /** An eight-entry bracket with third place, played through with the left side winning. */
  async function playedBracket() {
    const t = await ManagerFixture.create();
    const started = await t.started('elimination', eight);
    const at = (round: number, order = 0) => t.matches(started.groupId)[round]![order]!;
    for (let round = 0; round < 4; round++) {
      for (const match of t.matches(started.groupId)[round]!) await t.play(started.stages, match, [[13, 3]]);
    }
    return { t, ...started, at };
  }

  const result = (match: Match) => [match.state, match.winner, match.points, match.encounters];
  const unplayed = ['open', undefined, undefined, []];

  it('resets the final and the third-place match when a semi-final is corrected after them', async () => {
    const { t, stages, at } = await playedBracket();
    const [winner, loser] = at(1).entries;
    await t.play(stages, at(1), [[2, 13]]);
    expect([at(3).entries, result(at(3))]).toEqual([[loser, at(1, 1).entries[0]], unplayed]);
    expect([at(2).entries, result(at(2))]).toEqual([[winner, at(1, 1).entries[1]], unplayed]);
  });

  it('resets everything downstream of a corrected quarter-final', async () => {
    const { t, stages, at } = await playedBracket();
    const newSide = at(0).entries[1];
    await t.play(stages, at(0), [[2, 13]]);
    // The semi-final gets the new side without a result, so the final and third place lose one side.
    expect([at(1).entries, result(at(1))]).toEqual([[newSide, at(0, 1).entries[0]], unplayed]);
    for (const match of [at(2), at(3)]) expect(result(match)).toEqual(['incomplete', undefined, undefined, []]);
    // The other half of the bracket keeps its results.
    expect(at(1, 1).state).toBe('played');
  });

  it('removes the matches of a round the mode no longer returns', async () => {
    const t = await ManagerFixture.create();
    const { stages, group, groupId } = await t.started('swiss', six);
    for (const match of t.matches(groupId)[0]!) await t.play(stages, match, [[13, 5]]);
    await stages.newRound();
    const { idRounds } = group.getRounds();
    await group.updateMatches(t.reader.groupById(groupId), idRounds.slice(0, 1));
    expect(t.matches(groupId).map((round) => round.length)).toEqual([3, 0]);
  });
});

describe('GroupManager across modes', () => {
  const eight = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'];
  const teamsOfTwo = { numPlayersPerTeam: 2 };

  /** Plays every open match with the left side winning, drawing a new round where the mode needs one. */
  async function playThrough(t: ManagerFixture, stages: StageManager, groupId: string, draws: number) {
    for (let k = 0; k <= draws; k++) {
      for (const match of t.reader.matchesByGroup(groupId).filter((m) => m.state === 'open')) await t.play(stages, match, [[13, 3]]);
      if (k < draws) await stages.newRound();
    }
  }

  it.each([
    ['poules', ['a', 'b', 'c', 'd'], {}],
    ['elimination', eight, {}],
    ['double_elimination', eight, {}],
    ['lord_have_mercy', eight, teamsOfTwo],
  ] as const)('plays a %s bracket to its end, each result moving the winners on', async (mode, ids, options) => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started(mode, [...ids], options);
    for (let k = 0; k < 8; k++) await playThrough(t, stages, groupId, 0);
    const states = new Set(t.reader.matchesByGroup(groupId).map((m) => m.state));
    expect([...states].filter((state) => state !== 'played' && state !== 'skipped' && state !== 'bye')).toEqual([]);
    expect(t.matches(groupId).at(-1)![0]!.state).toBe('played');
  });

  it.each([
    ['rounds', {}],
    ['snake_draw', {}],
    ['last_one_standing', {}],
    ['monster_dyp', teamsOfTwo],
  ] as const)('draws %s rounds after rounds from the results', async (mode, options) => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started(mode, eight, options);
    await playThrough(t, stages, groupId, 3);
    const rounds = t.matches(groupId);
    expect(rounds).toHaveLength(4);
    expect(t.reader.roundsByGroup(groupId).map((r) => r.index)).toEqual([0, 1, 2, 3]);
    expect(rounds.slice(0, 3).flat().every((m) => m.state === 'played' || m.state === 'bye')).toBe(true);
  });
});

describe('GroupManager results', () => {
  it('records complete, incomplete, drawn and live results as their kind demands', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six, {
      matchConfigurations: [{ name: 'M', draw: false, numPoints: 11, numSets: 2, twoAhead: false, quickEntry: false }],
    });
    const [m1, m2, m3] = t.matches(groupId)[0]!;
    await t.writer.updateMatch(m1!._id, { state: 'running', startTime: new Date(0).toISOString() });

    await stages.saveMatchResult(t.match(m1!._id), [[[11, 5]]], { adminConfirmation: true, courts: ['court-1'] });
    expect(t.match(m1!._id)).toMatchObject({ state: 'running', encounters: [[[11, 5]]], adminConfirmation: false, courts: ['court-1'] });
    expect(t.match(m1!._id).points).toBeUndefined();

    await stages.saveMatchResult(t.match(m1!._id), [[[11, 5], [11, 7]]], { adminConfirmation: true });
    expect(t.match(m1!._id)).toMatchObject({ state: 'played', points: [2, 0], winner: 0, draw: false, adminConfirmation: true });
    expect(t.match(m1!._id).endTime).toBeDefined();

    await stages.saveMatchResult(t.match(m2!._id), [[[3, 11]]], { live: true });
    expect(t.match(m2!._id)).toMatchObject({ state: 'open', points: [3, 11], isLiveResult: true });

    // Without draws in the configuration, one set each is not a result yet.
    await stages.saveMatchResult(t.match(m3!._id), [[[11, 5], [5, 11]]], { adminConfirmation: true });
    expect(t.match(m3!._id)).toMatchObject({ state: 'open' });
  });

  it('refuses an incomplete result for a played match, so winner and sets keep agreeing', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six, {
      matchConfigurations: [{ name: 'M', draw: false, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false }],
    });
    const match = t.matches(groupId)[0]![0]!;
    await stages.saveMatchResult(match, [[[13, 5]]], { adminConfirmation: true });
    const played = t.match(match._id);
    expect(played).toMatchObject({ state: 'played', winner: 0, points: [13, 5] });
    t.storedChanges();

    const refusal = await stages.saveMatchResult(played, [[[12, 12]]], { adminConfirmation: true }).catch((e: unknown) => e);
    expect(refusal).toBeInstanceOf(IncompleteResultOfPlayedMatchError);
    // Shown as the system's own text wherever the save came from.
    const english = JSON.parse(readFileSync(new URL('../../../assets/i18n/shared/en.json', import.meta.url), 'utf8')) as Record<string, string>;
    expect((refusal as IncompleteResultOfPlayedMatchError).translatedMessage((key) => english[key] ?? key)).toMatch(/^This result is incomplete\./);
    expect(t.storedChanges()).toEqual([]);
    expect(t.match(match._id)).toMatchObject({ state: 'played', winner: 0, points: [13, 5], encounters: [[[13, 5]]] });

    // A complete correction is taken, with the winner it names.
    await stages.saveMatchResult(played, [[[7, 13]]], { adminConfirmation: true });
    expect(t.match(match._id)).toMatchObject({ state: 'played', winner: 1, points: [7, 13] });
  });

  it('refuses a score the configuration cannot hold, saved or live, and writes nothing', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('elimination', ['a', 'b', 'c', 'd'], {
      matchConfigurations: [{ name: 'M', draw: false, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false }],
    });
    const [first] = t.matches(groupId)[0]!;
    t.storedChanges();
    for (const [encounters, live] of [[[[[14, 12]]], false], [[[[13, 13]]], false], [[[[15, null]]], true]] as const) {
      const refusal = await stages.saveMatchResult(first!, encounters as never, { adminConfirmation: true, live }).catch((e: unknown) => e);
      expect(refusal).toBeInstanceOf(ImpossibleResultError);
    }
    const english = JSON.parse(readFileSync(new URL('../../../assets/i18n/shared/en.json', import.meta.url), 'utf8')) as Record<string, string>;
    const refusal = (await stages.saveMatchResult(first!, [[[14, 12]]]).catch((e: unknown) => e)) as ImpossibleResultError;
    expect(refusal.details).toMatchObject({ kind: 'beyondTarget', target: 13, encounter: 0, set: 0 });
    expect(english[ImpossibleResultError.KEY]).toContain('{target} points');
    expect(t.storedChanges()).toEqual([]);
    expect(t.match(first!._id)).toMatchObject({ state: 'open', encounters: [] });

    // Where a set must be won by two it may go on beyond the target with a lead of exactly two.
    const t2 = await ManagerFixture.create();
    const twoAhead = await t2.started('elimination', ['a', 'b', 'c', 'd'], {
      matchConfigurations: [{ name: 'M', draw: false, numPoints: 13, numSets: 1, twoAhead: true, quickEntry: false }],
    });
    const [match] = t2.matches(twoAhead.groupId)[0]!;
    await twoAhead.stages.saveMatchResult(match!, [[[14, 12]]]);
    expect(t2.match(match!._id)).toMatchObject({ state: 'played', points: [14, 12] });
    await expect(twoAhead.stages.saveMatchResult(t2.match(match!._id), [[[15, 12]]])).rejects.toBeInstanceOf(ImpossibleResultError);
  });

  it('saves a drawn result with winner -1 in a mode that allows draws', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('round_robin', ['a', 'b'], {
      matchConfigurations: [{ name: 'M', draw: true, numPoints: 11, numSets: 2, twoAhead: false, quickEntry: false }],
    });
    const match = t.matches(groupId)[0]![0]!;
    await stages.saveMatchResult(match, [[[11, 5], [5, 11]]]);
    expect(t.match(match._id)).toMatchObject({ state: 'played', winner: -1, draw: true, points: [1, 1] });
  });

  it('refuses results in a group that has not started', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six);
    const match = t.matches(groupId)[0]![0]!;
    await t.writer.updateGroup(groupId, { state: 'planned' });
    t.storedChanges();
    await expect(stages.saveMatchResult(match, [[[13, 1]]])).rejects.toThrow(
      'Cannot save result: group is not running',
    );
    expect(t.storedChanges()).toEqual([]);
  });

  it('confirms an unchanged proposal once per entry and lets a different proposal replace the encounter', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six);
    const match = t.matches(groupId)[0]![0]!;
    const [left, right] = match.entries as string[];
    await stages.proposeEncounterResult(left!, t.match(match._id), 0, [[13, 9]], undefined);
    expect(t.match(match._id)).toMatchObject({ state: 'played', confirmations: [[left]], adminConfirmation: false });

    await stages.proposeEncounterResult(right!, t.match(match._id), 0, [[13, 9]], undefined);
    expect(t.match(match._id).confirmations).toEqual([[left, right]]);
    t.storedChanges();
    await stages.proposeEncounterResult(right!, t.match(match._id), 0, [[13, 9]], undefined);
    expect(t.storedChanges()).toEqual([]);

    await stages.proposeEncounterResult(right!, t.match(match._id), 0, [[9, 13]], undefined);
    expect(t.match(match._id)).toMatchObject({ confirmations: [[right]], encounters: [[[9, 13]]], winner: 1 });
  });

  it('pauses an unplayed match, dropping a running start time, leaves a played one and resumes to open', async () => {
    const t = await ManagerFixture.create();
    const { stages, groupId } = await t.started('swiss', six);
    const [running, played] = t.matches(groupId)[0]!;
    await t.writer.updateMatch(running!._id, { state: 'running', startTime: new Date(0).toISOString() });
    await t.play(stages, played!, [[13, 2]]);

    await stages.pauseMatch(t.match(running!._id));
    expect(t.match(running!._id).state).toBe('paused');
    expect(t.match(running!._id).startTime).toBeUndefined();
    await stages.pauseMatch(t.match(played!._id));
    expect(t.match(played!._id).state).toBe('played');
    await stages.resumeMatch(t.match(running!._id));
    expect(t.match(running!._id).state).toBe('open');
  });
});

describe('GroupManager life cycle', () => {
  it('ends, resumes, unprepares and deletes with the state rules of a group', async () => {
    const t = await ManagerFixture.create();
    const { group, groupId, stage } = await t.started('swiss', six);
    const state = () => t.reader.groupById(groupId).state;

    await expect(group.delete()).rejects.toThrow('Group already started');
    await group.endGroup();
    expect(state()).toBe('finished');
    await expect(group.start('swiss', stage.options)).rejects.toThrow('Group not ready');
    await group.resumeGroup();
    expect(state()).toBe('running');

    await group.unprepare();
    expect(state()).toBe('planned');
    expect(t.matches(groupId)).toEqual([]);
    await group.endGroup();
    expect(state()).toBe('cancelled');
    await group.resumeGroup();
    expect(state()).toBe('planned');

    await group.delete();
    expect(t.reader.groupOrNullById(groupId)).toBeUndefined();
    await expect(new GroupManager(t.persistence, groupId).endGroup()).rejects.toThrow('Group not found');
  });

  it('force-starts a finished group without a new draw', async () => {
    const t = await ManagerFixture.create();
    const { group, groupId, stage } = await t.started('swiss', six);
    await group.endGroup();
    await group.start('swiss', stage.options, { force: true });
    expect(t.reader.groupById(groupId).state).toBe('running');
    expect(t.matches(groupId)).toHaveLength(1);
  });

  it('guards the tournament state', () => {
    expect(() => assertTournamentState('running', 'check-in', 'running')).not.toThrow();
    expect(() => assertTournamentState('planned', 'check-in', 'running')).toThrow(
      expect.objectContaining({ message: 'PEL_CORE-ERROR-INVALID_TOURNAMENT_STATE', details: { state: 'planned' } }),
    );
  });
});
