import Loki from 'lokijs';
import { suspendIndexUpkeep } from './index-upkeep';
import { anyOf, containing, RecordCollection, type Query } from './record-collection';

interface Row {
  _id: string;
  groupId?: string | null;
  state: string;
  tags: string[];
}

// Queries the collection answers in one pass of its own, each also put to LokiJS as it stands
// (a trusted query goes to LokiJS unchanged): both must find the same records in the same order.
const queries: [string, Query][] = [
  ['an indexed member', { groupId: 'g1' }],
  ['a member without an index', { state: 'open' }],
  ['two members', { groupId: 'g2', state: 'played' }],
  ['one of several values', { state: anyOf(['open', 'played']) }],
  ['one of several values of an indexed member', { groupId: anyOf(['g0', 'g2']) }],
  ['a list member containing a value', { tags: containing('b') }],
  ['an indexed member and a contained value', { groupId: 'g1', tags: containing('a') }],
  ['a member without a value', { groupId: null }],
  ['a value no record holds', { state: 'gone' }],
];

function rows(loki: Loki): RecordCollection<Row> {
  const collection = new RecordCollection<Row>(loki, 'rows', '_id', ['groupId']);
  for (let i = 0; i < 24; i++)
    collection.insert({
      _id: `r${i}`,
      ...(i % 5 === 4 ? { groupId: null } : { groupId: `g${i % 3}` }),
      state: ['open', 'played', 'running'][i % 3]!,
      tags: i % 2 ? ['a', 'b'] : ['c'],
    });
  return collection;
}

describe('RecordCollection queries', () => {
  it.each(['kept up to date', 'stale in a bulk load'])('answer as LokiJS does, indices %s', (upkeep) => {
    const loki = new Loki('rows.db');
    const collection = rows(loki);
    const resume = upkeep === 'kept up to date' ? () => undefined : suspendIndexUpkeep(loki);
    // Writes that reorder the index and leave gaps in the sequence.
    collection.merge(collection.byKey('r1')!, { groupId: 'g2', state: 'open' });
    collection.remove([collection.byKey('r3')!, collection.byKey('r7')!]);
    collection.insert({ _id: 'r24', groupId: 'g1', state: 'open', tags: ['b'] });
    const ids = (found: Row[]) => found.map((r) => r._id);
    for (const [, query] of queries) {
      const byLoki = collection.find(query, true);
      expect(ids(collection.find(query))).toEqual(ids(byLoki));
      expect(collection.findOne(query)?._id).toBe(byLoki[0]?._id);
      expect(collection.count(query)).toBe(byLoki.length);
    }
    resume();
    expect(ids(collection.find({ groupId: 'g2' }))).toEqual(['r1', 'r2', 'r5', 'r8', 'r11', 'r17', 'r20', 'r23']);
  });

  it('compares an object given as a value as a value, never as an operator', () => {
    const collection = rows(new Loki('rows.db'));
    expect(collection.find({ state: { $ne: 'x' } as never })).toEqual([]);
    expect(collection.count({ groupId: { $in: ['g1'] } as never })).toBe(0);
  });
});
