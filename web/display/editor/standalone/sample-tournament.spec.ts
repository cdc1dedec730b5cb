import { StandingsCalculator } from '../../../management/standings/standings-calculator';
import { DisplayTournamentCopy } from '../../copy/display-tournament-copy';
import { SAMPLE_TOURNAMENT as sample } from './sample-tournament';

const count = <T>(records: readonly T[], key: (record: T) => string) =>
  records.reduce<Record<string, number>>((all, record) => ({ ...all, [key(record)]: (all[key(record)] ?? 0) + 1 }), {});

describe('the standalone editor\'s sample tournament', () => {
  it('is a running swiss doubles day on six courts, every widget with data', () => {
    expect(sample).toMatchObject({ formatVersion: 2, sport: 'table_soccer', transactionNumber: 100 });
    expect(sample.tournaments.map((t) => t.state)).toEqual(['running']);
    expect(sample.disciplines.map((d) => d.entryType)).toEqual(['byp']);
    expect(sample.stages.map((s) => s.tournamentMode)).toEqual(['swiss']);
    expect(sample.stages[0]!.options['matchConfigurations']).toEqual([
      { name: '', numSets: 1, numPoints: 6, draw: true, twoAhead: false, quickEntry: true },
    ]);
    expect(count(sample.entries, (e) => e.type)).toEqual({ player: 42, team: 21 });
    expect(count(sample.matches, (m) => m.state)).toEqual({ played: 23, running: 5, planned: 1, open: 1, bye: 3 });
    expect(sample.courts).toHaveLength(6);
    expect(sample.courtAssignments.map((a) => a.courtId).sort()).toEqual(sample.courts.map((c) => c._id).sort());
    expect(sample.activeMatches.filter((a) => a.announced)).toHaveLength(5);
    expect(sample.activeMatches.filter((a) => !a.announced)).toHaveLength(1);
    expect(sample.reannouncements.filter((r) => r.active)).toHaveLength(1);
    expect(sample.preRegistrations).toEqual([]);
    expect(sample.entryFeePayments).toEqual([]);
  });

  it('loads into a display copy at its own transaction number', () => {
    const copy = new DisplayTournamentCopy({ standings: StandingsCalculator });
    copy.loadDump(structuredClone(sample));
    expect(copy.lastTransactionNumber).toBe(sample.transactionNumber);
    expect(copy.reader.groupsByTournament(sample.tournamentId)).toHaveLength(1);
  });
});
