import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { TournamentDatabase } from '../../store/database/tournament-database';
import { PersistenceService } from '../../store/persistence/persistence-service';
import type { Entry } from '../../store/records/entities';
import type { Transaction } from '../../store/transactions/transaction';
import { DisplayTournamentCopy } from '../copy/display-tournament-copy';
import { dumpOfClosedTransactions } from './closed-dump';

const overTheChannel = <T>(value: T): T => structuredClone(value);
const entry = (name: string): Entry => ({ _id: `entry-${name}`, type: 'player_name', name });

/** The tournament page's engine: changes are collected for 100 ms before they become a transaction. */
async function tournamentPage() {
  const fixture = await TournamentFixture.create(true);
  await fixture.commit();
  const dump = fixture.persistence.dump('test', 'petanque');
  const live = new PersistenceService(TournamentDatabase.createFromDump(dump, true), {
    standings: StandingsCalculator,
    transactionNumber: dump.transactionNumber,
    transactionTimestamp: dump.transactionTimestamp,
    internalId: dump.transactionInternalId || undefined,
  });
  const fed = { streams: live.streams, persistence: live, getDump: () => live.dump('test', 'petanque') };
  return { live, fed };
}

describe('dumpOfClosedTransactions', () => {
  it('answers a hello inside the collecting window with a dump the later transactions follow cleanly', async () => {
    const { live, fed } = await tournamentPage();
    const copy = new DisplayTournamentCopy({ standings: StandingsCalculator });
    const forwarded: Transaction[] = [];
    live.streams.transactionStream.subscribe((transaction) => forwarded.push(overTheChannel(transaction)));

    await live.writer.addEntry(entry('ann'));
    expect(live.changeHandler.collecting).toBe(true);
    // The display says hello now, 100 ms before the entry's transaction closes.
    const dump = await dumpOfClosedTransactions(fed);
    copy.loadDump(overTheChannel(dump));

    await live.writer.addEntry(entry('bob'));
    await vi.waitUntil(() => !live.changeHandler.collecting, { timeout: 1000 });
    // Everything forwarded, the transaction closed before the dump included, replays without a fault.
    await expect(copy.handleNewTransactions(forwarded)).resolves.toBeUndefined();
    expect(copy.lastTransactionNumber).toBe(live.changeHandler.lastTransactionNumber);
    expect(dump.transactionNumber).toBe(forwarded[0]!.number);
    expect(copy.reader.entryById('entry-bob')).toMatchObject({ name: 'bob' });
  });

  it('dumps at once when nothing is being collected', async () => {
    const { live, fed } = await tournamentPage();
    const before = live.changeHandler.lastTransactionNumber;
    const dump = await dumpOfClosedTransactions(fed);
    expect(dump.transactionNumber).toBe(before);
  });
});
