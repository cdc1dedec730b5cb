import Loki from 'lokijs';
import { suspendIndexUpkeep } from './index-upkeep';
import { RecordCollection } from './record-collection';

interface Row {
  _id: string;
  groupId: string;
}

describe('suspendIndexUpkeep', () => {
  it('look-ups during and after the suspension agree with full scans', () => {
    const loki = new Loki('upkeep.db');
    const rows = new RecordCollection<Row>(loki, 'rows', '_id', ['groupId']);
    const ids = (found: Row[]) => found.map((r) => r._id);
    const scan = (groupId: string) => ids(rows.where((r) => r.groupId === groupId));
    const agree = () => {
      for (const groupId of ['g0', 'g1', 'g2'])
        expect(ids(rows.find({ groupId }))).toEqual(scan(groupId));
    };
    for (let i = 0; i < 30; i++) rows.insert({ _id: `r${i}`, groupId: `g${i % 3}` });

    const resume = suspendIndexUpkeep(loki);
    const nestedResume = suspendIndexUpkeep(loki);
    rows.merge(rows.byKey('r4')!, { groupId: 'g0' });
    agree();
    for (let i = 30; i < 40; i++) rows.insert({ _id: `r${i}`, groupId: `g${i % 2}` });
    rows.remove(rows.byKey('r0')!);
    nestedResume();
    rows.merge(rows.byKey('r5')!, { groupId: 'g1' });
    resume();

    agree();
    rows.merge(rows.byKey('r6')!, { groupId: 'g2' });
    rows.insert({ _id: 'r40', groupId: 'g1' });
    agree();
    expect(rows.count({ groupId: 'g1' })).toBe(scan('g1').length);
  });
});
