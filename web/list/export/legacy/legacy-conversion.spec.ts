import { describe, expect, it } from 'vitest';

import { TournamentImporter } from '../tournament-importer';
import { convert, getEliminationLevels } from './legacy-conversion';
import { legacyBracket, legacyExport, legacyMatch } from './legacy-fixtures';
import type { LegacyMatch, LegacyRound } from './legacy-tournament-export';

const OLD_MODES: [string, string][] = [
  ['swiss', 'swiss'],
  ['dutch_system', 'swiss'],
  ['monster_dyp', 'monster_dyp'],
  ['jobkickoff', 'monster_dyp'],
  ['lord_have_mercy', 'lord_have_mercy'],
  ['direct_playoffs', 'direct_playoffs'],
  ['poules', 'poules'],
  ['last_man_standing', 'last_one_standing'],
  ['round_robin', 'round_robin'],
  ['rounds', 'rounds'],
  ['elimination', 'elimination'],
  ['double_elimination', 'double_elimination'],
  ['whist', 'whist'],
  ['snake_draw', 'snake_draw'],
];

describe('previous-generation conversion', () => {
  it.each(OLD_MODES)('%s becomes a %s stage that the importer replays', async (oldMode, mode) => {
    const converted = convert(legacyExport({ mode: oldMode }), { state: 'finished' });
    const qualifying = converted.disciplines[0].stages[0];
    expect(qualifying).toMatchObject({ tournamentMode: mode, name: 'Qualifying', state: 'running' });
    expect(converted.disciplines[0].stages).toHaveLength(1);

    const { persistence, transactions } = await TournamentImporter.import(converted);
    expect(transactions).toHaveLength(1);
    expect(persistence.reader.tournamentById('old-tournament').state).toBe('finished');
    const played = persistence.reader.matchesByRound('r1');
    expect(played.map((match) => [match.state, match.points])).toEqual([['played', [7, 3]], ['played', [2, 7]]]);
  });

  it('keeps the dutch pairing of the dutch system and refuses unknown values with their texts', () => {
    expect(convert(legacyExport({ mode: 'dutch_system' })).disciplines[0].stages[0].options['pairingStyle']).toBe('dutch');
    expect(() => convert(legacyExport({ mode: 'ladder' }))).toThrow('Unknown mode: ladder');
    expect(() => convert({ ...legacyExport(), nameType: 'trio' as never })).toThrow('Unknown name type: trio');
    const badRenderer = legacyExport();
    badRenderer.options.tableConfig = [{ _id: 'points', renderer: 'stars' }];
    expect(() => convert(badRenderer)).toThrow('Unknown renderer: stars');
    expect(() => convert({ ...legacyExport(), qualifying: undefined as never })).toThrow();
  });

  it('converts the top level, courts, columns, matches and times', () => {
    const converted = convert(legacyExport());
    expect(converted).toMatchObject({ _id: 'old-tournament', version: 8, sport: 'table_soccer', state: 'running', entryFee: false });
    expect(converted.courts.map(({ _id, number, active }) => ({ _id, number, active }))).toEqual([
      { _id: 't1', number: 7, active: true },
      { _id: 't2', number: 2, active: false },
    ]);
    const group = converted.disciplines[0].stages[0].groups[0];
    expect(group.standingsConfig.columns.map((c) => [c._id, c.renderer])).toEqual([['points', 'int'], ['bh1', 'float']]);
    expect(group.standings[0]).toMatchObject({ _id: 'q1_a', entryId: 'a', rank: 1, result: 1, prelimResult: -1, matchesDiff: 1 });
    expect(group.rounds[0].matches[0]).toMatchObject({
      state: 'played',
      winner: 0,
      draw: false,
      points: [7, 3],
      encounters: [[[7, 3]]],
      confirmations: [['a', 'b']],
      startTime: '2024-05-01T14:03:07.000Z',
      adminConfirmation: true,
    });
    expect(group.rounds[0].matches[0].endTime).toBeUndefined();
    expect(converted.disciplines[0].finished).toBe(false);
  });

  it('makes a valid match with one side a bye won by that side, without points', () => {
    const old = legacyExport();
    const a = old.qualifying[0].participants[0];
    old.qualifying[0].rounds[0].matches.push({ ...legacyMatch('bye', a, null, [7, 0]) });
    const bye = convert(old).disciplines[0].stages[0].groups[0].rounds[0].matches[2];
    expect(bye).toMatchObject({ state: 'bye', winner: 0, draw: false, encounters: [], confirmations: [] });
    expect(bye.points).toBeUndefined();
  });

  it('adds the elimination stage; an unfinished bracket keeps it and the discipline running', () => {
    const old = legacyExport();
    old.eliminations.push(legacyBracket(old));
    old.eliminations.push(legacyBracket(old, { finished: false }));
    const [qualifying, elimination] = convert(old).disciplines[0].stages;
    expect(qualifying.state).toBe('finished');
    expect(elimination).toMatchObject({ _id: 'old-tournament_s2', name: 'Elimination', state: 'running', tournamentMode: 'elimination' });
    expect(elimination.groups.map((g) => g.state)).toEqual(['finished', 'planned']);
    expect(convert(old).disciplines[0].finished).toBe(false);
    old.eliminations.pop();
    expect(convert(old).disciplines[0].finished).toBe(true);
  });

  it('keeps monster teams as lists of players and plays their brackets as lord have mercy', () => {
    const old = legacyExport({ mode: 'monster_dyp', nameType: 'monster_dyp' });
    old.eliminations.push(legacyBracket(old));
    const converted = convert(old);
    const match = converted.disciplines[0].stages[0].groups[0].rounds[0].matches[0];
    expect(match.entries).toEqual([['a1', 'a2'], ['b1', 'b2']]);
    expect(match.entryIds).toEqual(['a1', 'a2', 'b1', 'b2']);
    expect(converted.disciplines[0].stages[1].tournamentMode).toBe('lord_have_mercy');
  });

  it('orders double brackets W0, L3, W1, L2, L1, L0, W2 and puts the third place before the final', () => {
    const level = (id: string): LegacyRound => ({ _id: id, matches: [] });
    const double = { ...legacyBracket(legacyExport()), double: true, levels: ['W0', 'W1', 'W2'].map(level), leftLevels: ['L0', 'L1', 'L2', 'L3'].map(level) };
    expect(getEliminationLevels(double).map((l) => l._id)).toEqual(['W0', 'L3', 'W1', 'L2', 'L1', 'L0', 'W2']);
    const third = { ...legacyBracket(legacyExport()), thirdPlace: true, third: { _id: 'T', name: 'THIRD', matches: [] } };
    expect(getEliminationLevels(third).map((l) => l._id)).toEqual(['w1', 'T', 'w2']);
  });

  describe('holds a table for a running match of any bracket level, not for the played ones listing it', () => {
    const onTable = (match: LegacyMatch): LegacyMatch => ({ ...match, tables: [{ _id: 't1' }] });
    const bracketWith = (kind: 'loser level' | 'third place') => {
      const old = legacyExport();
      const [, b, c] = old.qualifying[0].participants;
      const bracket = { ...legacyBracket(old, { finished: false }), double: kind === 'loser level', thirdPlace: kind === 'third place' };
      // The first level is played on the table; the later match under way holds it.
      bracket.levels[0].matches = bracket.levels[0].matches.map(onTable);
      const running = onTable(legacyMatch('late', c, b));
      if (kind === 'loser level') bracket.leftLevels = [{ _id: 'l1', matches: [running] }];
      else bracket.third = { _id: 'T', name: 'THIRD', matches: [running] };
      old.eliminations.push(bracket);
      return old;
    };

    it.each(['loser level', 'third place'] as const)('in the %s', async (kind) => {
      const converted = convert(bracketWith(kind), { state: 'finished' });
      const [table] = converted.courts;
      expect([table.currentStageId, table.currentGroupId, table.currentMatchId]).toEqual(['old-tournament_s2', 'e1', 'late']);
      const { persistence } = await TournamentImporter.import(converted);
      expect(persistence.reader.activeMatchesByTournament('old-tournament').map((m) => [m.courtId, m.matchId, m.announced])).toEqual([
        ['t1', 'late', true],
      ]);
      expect(persistence.reader.matchById('late').state).toBe('running');
    });
  });

  it('lets a dyp team without members stop the import', async () => {
    const converted = convert(legacyExport({ nameType: 'dyp' }));
    expect(converted.entries.find((e) => e._id === 'a')).toMatchObject({ type: 'team', players: ['a1', 'a2'] });
    const memberless = legacyExport({ nameType: 'dyp' });
    delete memberless.qualifying[0].participants[0].players;
    await expect(TournamentImporter.import(convert(memberless))).rejects.toThrow('Team entry a has no players');
  });
});
