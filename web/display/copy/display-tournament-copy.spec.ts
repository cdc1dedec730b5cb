import { withoutBookkeeping } from '../../store/changes/partial-record';
import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { Transaction } from '../../store/transactions/transaction';
import { DisplayTournamentCopy } from './display-tournament-copy';

/** What a display shows of a tournament: every record and the standings of each group in order. */
function shownState(dump: TournamentDump, reader: TournamentReader) {
  const { exportDate: _date, standings: _unordered, ...content } = dump;
  const standings = reader
    .groupsByTournament(dump.tournamentId)
    .map((group) => [group._id, reader.standingsByGroup(group._id, { includeDeactivated: true }).map(withoutBookkeeping)]);
  return { ...content, standings };
}

const overTheChannel = <T>(value: T): T => structuredClone(value);

async function runningTournament() {
  const fixture = await TournamentFixture.create(true);
  const { groupId } = await fixture.addGroup('swiss', ['ann', 'bob', 'cid', 'dan']);
  const [first, second] = await fixture.addRound(groupId, 0, [['ann', 'bob'], ['cid', 'dan']]);
  await fixture.commit();
  const transactionsOf = async (work: () => Promise<void>): Promise<Transaction[]> => {
    await work();
    const made = fixture.persistence.createTransaction();
    await fixture.persistence.standingsSettled();
    return made;
  };
  return { fixture, first: first!, second: second!, transactionsOf };
}

describe('DisplayTournamentCopy', () => {
  it('a dump and then the forwarded transactions give the tournament page\'s state, standings included', async () => {
    const { fixture, first, second, transactionsOf } = await runningTournament();
    const copy = new DisplayTournamentCopy({ standings: StandingsCalculator });
    copy.loadDump(overTheChannel(fixture.persistence.dump('test', 'petanque')));
    const beforeResults = shownState(copy.dump('test', 'petanque'), copy.reader).standings;

    const results = [
      ...(await transactionsOf(() => fixture.play(first._id, [[13, 7]]))),
      ...(await transactionsOf(() => fixture.play(second._id, [[4, 13]]))),
    ];
    for (const transaction of results) await copy.handleNewTransactions([overTheChannel(transaction)]);
    await copy.standingsSettled();

    const live = shownState(fixture.persistence.dump('test', 'petanque'), fixture.reader);
    expect(shownState(copy.dump('test', 'petanque'), copy.reader)).toEqual(live);
    // The results moved the standings, so the equality above covers the recomputation.
    expect(live.standings).not.toEqual(beforeResults);
  });

  it('skips a transaction it already holds and refuses one that leaves a gap, keeping its state', async () => {
    const { fixture, first, second, transactionsOf } = await runningTournament();
    const copy = new DisplayTournamentCopy({ standings: StandingsCalculator });
    const [played] = await transactionsOf(() => fixture.play(first._id, [[13, 7]]));
    copy.loadDump(overTheChannel(fixture.persistence.dump('test', 'petanque')));
    await expect(copy.handleNewTransactions([overTheChannel(played!)])).resolves.toBeUndefined();

    await transactionsOf(() => fixture.play(second._id, [[13, 0]]));
    const [ahead] = await transactionsOf(() => fixture.writer.updateMatch(second._id, { courtIds: ['x'] }));
    const before = copy.dump('test', 'petanque');
    await expect(copy.handleNewTransactions([overTheChannel(ahead!)])).rejects.toThrow(/is not the next transaction/);
    expect({ ...copy.dump('test', 'petanque'), exportDate: '' }).toEqual({ ...before, exportDate: '' });
  });

  it('drops transactions of another tournament and fails without a dump', async () => {
    const { fixture, first, transactionsOf } = await runningTournament();
    const empty = new DisplayTournamentCopy({ standings: StandingsCalculator });
    await expect(empty.handleNewTransactions([])).rejects.toThrow('Tournament Service not Initialized');

    const copy = new DisplayTournamentCopy({ standings: StandingsCalculator });
    copy.loadDump(overTheChannel(fixture.persistence.dump('test', 'petanque')));
    const [played] = await transactionsOf(() => fixture.play(first._id, [[13, 7]]));
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await copy.handleNewTransactions([{ ...overTheChannel(played!), tournamentId: 'pel:other' }]);
    expect(warn).toHaveBeenCalledWith('Received transaction for different tournament', 'pel:other', fixture.tournamentId);
    expect(copy.reader.matchById(first._id).state).toBe('open');
  });

  it('resets in place for a dump of the same tournament and empties on destroy', async () => {
    const { fixture } = await runningTournament();
    const copy = new DisplayTournamentCopy({ standings: StandingsCalculator });
    const ids: string[] = [];
    const destroyed: string[] = [];
    copy.currentTournamentId$.subscribe((id) => ids.push(id));
    copy.tournamentDestroyed$.subscribe((id) => destroyed.push(id));
    copy.loadDump(overTheChannel(fixture.persistence.dump('test', 'petanque')));
    copy.loadDump(overTheChannel(fixture.persistence.dump('test', 'petanque')));
    expect(ids).toEqual(['', fixture.tournamentId]);
    copy.destroy();
    expect(ids).toEqual(['', fixture.tournamentId, '']);
    expect(destroyed).toEqual([fixture.tournamentId]);
    expect(() => copy.reader).toThrow('Tournament Service not Initialized');
  });
});
