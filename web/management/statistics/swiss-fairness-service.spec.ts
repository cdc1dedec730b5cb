import type { MatchSide } from '../../store/records/entities';
import { ManagerFixture, testOptions } from '../group-manager/manager-fixture';
import { PROPOSED_PAIRING_COLOR, SwissFairnessService } from './swiss-fairness-service';

/** A swiss group of a, b, c, d whose first round a-b and c-d was won by a and c. */
async function swissGroup(later: MatchSide[][][] = []) {
  const t = await ManagerFixture.create();
  const { groupId } = await t.base.addGroup('swiss', ['a', 'b', 'c', 'd'], { options: testOptions() });
  const first = await t.base.addRound(groupId, 0, [
    ['a', 'b'],
    ['c', 'd'],
  ]);
  for (const match of first) await t.base.play(match._id, [[13, 5]]);
  for (const [i, pairs] of later.entries()) await t.base.addRound(groupId, i + 1, pairs);
  await t.base.commit();
  return { t, groupId, service: new SwissFairnessService(t.reader) };
}

describe('SwissFairnessService fairness rounds', () => {
  it('gives an empty list for a group without rounds', async () => {
    const t = await ManagerFixture.create();
    const { groupId } = await t.base.addGroup('swiss', ['a', 'b'], { options: testOptions() });
    expect(new SwissFairnessService(t.reader).getSwissFairnessRounds(groupId)).toEqual([]);
  });

  it('measures each round with the scores from before it, largest gap first, byes apart', async () => {
    const { service, groupId } = await swissGroup([
      [['a', 'c'], ['b', null], ['d']],
    ]);
    const [first, second] = service.getSwissFairnessRounds(groupId);
    expect(first).toMatchObject({ roundIndex: 0, maxDiff: 0, avgDiff: 0, numUnequal: 0 });
    expect(first!.matches.every((m) => m.pointsDiff === 0 && !m.isBye)).toBe(true);

    expect(second).toMatchObject({ roundIndex: 1, maxDiff: 0, avgDiff: 0, numUnequal: 0 });
    expect(second!.matches.map((m) => [m.entryA.id, m.entryB?.id, m.isBye])).toEqual([
      ['a', 'c', false],
      ['b', undefined, true],
      ['d', undefined, true],
    ]);
    expect(second!.matches[0]!.entryA).toEqual({ id: 'a', name: 'a', points: 1 });
  });

  it('counts unequal pairings with their gaps', async () => {
    const { service, groupId } = await swissGroup([
      [
        ['b', 'd'],
        ['a', 'd'],
        ['c', 'b'],
      ],
    ]);
    const round = service.getSwissFairnessRounds(groupId)[1]!;
    expect(round.matches.map((m) => m.pointsDiff)).toEqual([1, 1, 0]);
    expect(round).toMatchObject({ maxDiff: 1, avgDiff: 2 / 3, numUnequal: 2 });
  });
});

describe('SwissFairnessService pairing graph', () => {
  it('colours the pairing the draw would propose for the entries not yet playing', async () => {
    const { service, groupId } = await swissGroup();
    const data = await service.getSwissSigmaData(groupId);
    expect(data.nodes.map((n) => n.label).sort()).toEqual(['a', 'b', 'c', 'd']);
    // a-b and c-d met; the winners meet and the losers meet.
    const coloured = data.edges.filter((e) => e.color === PROPOSED_PAIRING_COLOR).map((e) => [e.source, e.target].sort().join('-'));
    expect(coloured.sort()).toEqual(['a-c', 'b-d']);
    expect(data.edges.some((e) => [e.source, e.target].sort().join('-') === 'a-b')).toBe(false);
  });

  it('colours only the pairs of the entries still waiting in a partial round, and the next round after a full one', async () => {
    const colouredPairs = async (later: MatchSide[][][]) => {
      const { service, groupId } = await swissGroup(later);
      const data = await service.getSwissSigmaData(groupId);
      return data.edges.filter((e) => e.color === PROPOSED_PAIRING_COLOR).map((e) => [e.source, e.target].sort().join('-')).sort();
    };
    expect(await colouredPairs([[['a', 'c']]])).toEqual(['b-d']);
    expect(
      await colouredPairs([
        [
          ['a', 'c'],
          ['b', 'd'],
        ],
      ]),
    ).toEqual(['a-d', 'b-c']);
  });

  it('gives the match history of the whole group as its context', async () => {
    const { service, groupId } = await swissGroup();
    expect(['a', 'b', 'c', 'd'].map((id) => service.getContext(groupId).points.get(id))).toEqual([1, 0, 1, 0]);
  });
});
