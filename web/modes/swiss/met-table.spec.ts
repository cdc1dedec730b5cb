import { MatchHistory } from '../history';
import { MetTable } from './met-table';

describe('MetTable', () => {
  it('marks and lists the opponents of earlier matches, ids outside the history included', () => {
    // x only appears in the rounds, z nowhere.
    const history = new MatchHistory(
      ['c', 'a', 'b'],
      [
        [
          ['a', 'x'],
          ['b', 'c'],
        ],
        [['a', 'b'], ['c']],
      ],
      [],
    );
    const ids = ['a', 'b', 'c', 'x', 'z'];
    const table = new MetTable(ids, history);
    const met = ids.flatMap((a, i) => ids.filter((_, j) => j > i && table.met(i, j)).map((b) => a + b));
    expect(met).toEqual(['ab', 'ax', 'bc']);
    expect(table.opponents().map((positions) => [...positions].sort())).toEqual([[1, 3], [0, 2], [1], [0], []]);
  });
});
