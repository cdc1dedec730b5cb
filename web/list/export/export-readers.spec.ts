import { describe, expect, it } from 'vitest';

import type { TournamentExport } from '../../store/export';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { optionOverrides, parseRoundNameKey, playedMatchesFromExport, reduceStandingsConfig, splitFullName } from './export-readers';

describe('export document readers', () => {
  it.each([
    ['FINALS-1-4', 0, { name: 'FINALS', nameParams: { denominator: 4 } }],
    ['3', 2, {}],
    ['3', 0, { name: '3' }],
    ['', 0, {}],
    ['LOSER_BRACKET-2', 5, { name: 'LOSER_BRACKET', nameParams: { index: 2 } }],
    ['DIRECT_PLAYOFFS_PLACE-5-6', 1, { name: 'DIRECT_PLAYOFFS_PLACE', nameParams: { winner: 5, loser: 6 } }],
    ['FINALS-1-x', 0, { name: 'FINALS-1-x' }],
  ])('round key %j of index %i', (key, index, expected) => expect(parseRoundNameKey(key, index)).toEqual(expected));

  it.each([
    ['  Jean  Paul Sartre ', { firstName: 'Jean  Paul', lastName: 'Sartre' }],
    ['Anna Maria Smith', { firstName: 'Anna Maria', lastName: 'Smith' }],
    ['Smith', { firstName: 'Smith', lastName: '' }],
  ])('splitFullName(%j)', (text, expected) => expect(splitFullName(text)).toEqual(expected));

  it('finds only the group options that differ, by content', () => {
    expect(optionOverrides({ a: 1, list: [1, 2] }, { a: 1, list: [1, 2] })).toBeUndefined();
    expect(optionOverrides({ a: 1, list: [1, 2] }, { a: 2, list: [1, 2], extra: true })).toEqual({ a: 2, extra: true });
    expect(reduceStandingsConfig(undefined)).toEqual({ columns: [], direction: 'rtl', hidePaused: false, hideRemoved: false });
  });

  it('lists the played matches of running groups only', async () => {
    const fixture = await TournamentFixture.create();
    const { stageId, groupId } = await fixture.addGroup('swiss', ['a', 'b', 'c', 'd']);
    await fixture.writer.updateStage(stageId, { state: 'running' });
    const [played, open] = await fixture.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
    await fixture.play(played._id, [[7, 3]]);
    await fixture.commit();
    const document = fixture.reader.exportTournament(fixture.tournamentId) as TournamentExport;

    const views = playedMatchesFromExport(document);
    expect([...views.keys()]).toEqual([played._id]);
    expect(views.get(played._id)).toMatchObject({ groupName: 'A', roundName: '1', leftHasReannouncement: false, courts: [] });
    expect(views.get(played._id)!.leftEntry!.map((e) => e._id)).toEqual(['a']);
    expect(views.has(open._id)).toBe(false);
    document.disciplines[0].stages[0].state = 'finished';
    expect(playedMatchesFromExport(document).size).toBe(0);
  });
});
