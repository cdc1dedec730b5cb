import * as C from '../changes/changes';
import { openTestStore, seedTournament, TEST_TOURNAMENT_ID } from '../testing/store-test-fixture';
import { createTransactionRecord, type Transaction } from './transaction';
import { TransactionFormatMigration } from './transaction-format-migration';

describe('TransactionFormatMigration', () => {
  it('upgrades format 1 in place: discipline lists and the stages of a replacement as they are now', async () => {
    const store = openTestStore();
    const seed = await seedTournament(store);
    const t: Transaction = {
      ...createTransactionRecord(TEST_TOURNAMENT_ID, 1, [
        C.UPDATE_GROUP.create('g', { disciplineId: 'd1', name: 'A' } as never),
        C.UPDATE_STAGE.create('s', { name: 'kept' }),
        C.REPLACE_ENTRY_IN_DISCIPLINE.create(seed.discipline._id, [], 'p1', 'p9'),
      ]),
      format: undefined,
    };
    expect(TransactionFormatMigration.migrate(t, store.db)).toBe(t);
    expect(t.format).toBe(2);
    expect(t.changes).toEqual([
      { change: 'UPDATE_GROUP', groupId: 'g', group: { name: 'A', disciplineIds: ['d1'] } },
      { change: 'UPDATE_STAGE', stageId: 's', stage: { name: 'kept' } },
      {
        change: 'REPLACE_ENTRY_IN_DISCIPLINE',
        disciplineId: seed.discipline._id,
        stageIds: [seed.stage._id],
        oldEntryId: 'p1',
        newEntryId: 'p9',
      },
    ]);
  });

  it('leaves format 2 alone', async () => {
    const store = openTestStore();
    await seedTournament(store);
    const change = C.REPLACE_ENTRY_IN_DISCIPLINE.create('d', ['s-old'], 'p1', 'p9');
    const t = createTransactionRecord(TEST_TOURNAMENT_ID, 1, [change]);
    TransactionFormatMigration.migrate(t, store.db);
    expect(change.stageIds).toEqual(['s-old']);
  });
});
