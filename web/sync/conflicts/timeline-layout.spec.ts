import type { StoredTransaction } from '../../store/transactions/transaction';
import { buildTimelineLayout, linearPathThrough, type TimelineLayout } from './timeline-layout';

const GEOMETRY = { margin: 20, branchSpacing: 60, nodeSpacing: 60, radius: 8 };

function tx(number: number, internalId: string, basedOn: string | null, machineId: string, deleted: 0 | 1 = 0): StoredTransaction {
  return {
    _id: `t:${String(number).padStart(10, '0')}:${internalId}`,
    _rev: '1-x',
    tournamentId: 't',
    timestamp: number,
    changes: [],
    number,
    basedOn,
    name: 'ADD_COURTS',
    internalId,
    sync: { timestamp: number, deleted, userId: 'u', machineId },
  };
}

/** A chain of the machine from `from` to `to`, ids `<prefix><number>`, the first based on `base`. */
function run(prefix: string, from: number, to: number, base: string | null, machineId: string, deleted: 0 | 1 = 0) {
  const list: StoredTransaction[] = [];
  for (let n = from; n <= to; n++) list.push(tx(n, `${prefix}${n}`, n === from ? base : `${prefix}${n - 1}`, machineId, deleted));
  return list;
}

const rows = (layout: TimelineLayout) => layout.branches.map((branch) => [branch.machineName, branch.colorName, branch.nodes.map((node) => node.transaction.internalId)]);
const node = (layout: TimelineLayout, id: string) => layout.nodes.find((candidate) => candidate.transaction.internalId === id)!;

describe('branch graph layout', () => {
  it('draws one straight chain in one row', () => {
    const layout = buildTimelineLayout(run('a', 0, 4, null, 'me'), 'me', GEOMETRY);
    expect(layout.nodes.map((each) => [each.x, each.y])).toEqual([0, 1, 2, 3, 4].map((n) => [20 + 60 * n, 20]));
    expect(layout.viewBox).toEqual({ minX: -8, minY: -8, width: 60 * 4 + 56, height: 56 });
  });

  it("puts the newest tip's ancestry in row 0 and the other machine's continuation in row 1", () => {
    const shared = run('s', 0, 5, null, 'me');
    const layout = buildTimelineLayout([...shared, ...run('a', 6, 7, 's5', 'me'), tx(6, 'b6', 's5', 'other')], 'me', GEOMETRY);
    expect(rows(layout)).toEqual([
      ['This Computer', 'blue', ['s0', 's1', 's2', 's3', 's4', 's5', 'a6', 'a7']],
      ['Computer 1', 'lila', ['b6']],
    ]);
    expect(node(layout, 'b6').branchColor).toBe('var(--modi-lila)');
  });

  it.each([
    ['share no number: one row', run('x', 3, 3, 's2', 'me', 1), run('y', 6, 6, 's5', 'me', 1), 2],
    ['share a number: two rows', run('x', 3, 6, 's2', 'me', 1), run('y', 6, 6, 's5', 'me', 1), 3],
  ])('soft-deleted side branches of one machine that %s', (_case, first, second, rowCount) => {
    const layout = buildTimelineLayout([...run('s', 0, 7, null, 'me'), ...first, ...second], 'me', GEOMETRY);
    expect(layout.branches).toHaveLength(rowCount);
  });

  it('gives no machine name to a node whose machine has no row yet, and repeats colours after eight machines', () => {
    const shared = [tx(0, 's0', null, 'me'), tx(1, 's1', 's0', 'late')];
    const layout = buildTimelineLayout([...shared, ...run('a', 2, 3, 's1', 'me'), tx(2, 'l2', 's1', 'late')], 'me', GEOMETRY);
    expect(node(layout, 's1').machineName).toBeUndefined();
    expect(node(layout, 'l2').machineName).toBe('Computer 1');
    const many = [tx(0, 'r', null, 'me'), ...Array.from({ length: 9 }, (_, i) => tx(1, `m${i}`, 'r', `machine-${i}`))];
    expect(buildTimelineLayout(many, 'me', GEOMETRY).branches.at(-1)!.colorName).toBe('blue');
  });

  it.each([
    ['the fork itself', 's1', 'Branch has multiple children'],
    ['a transaction whose predecessor is missing', 'o5', 'Branch does not start with transaction 0'],
  ])('refuses a path through %s', (_case, id, message) => {
    const layout = buildTimelineLayout([...run('s', 0, 1, null, 'me'), tx(2, 'a2', 's1', 'me'), tx(2, 'b2', 's1', 'you'), tx(5, 'o5', 'gone', 'me')], 'me', GEOMETRY);
    expect(() => linearPathThrough(node(layout, id))).toThrow(message);
    expect(linearPathThrough(node(layout, 'b2')).map((each) => each.transaction.internalId)).toEqual(['s0', 's1', 'b2']);
  });
});
