import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { StandingsCalculator } from '../../management/standings/standings-calculator';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { setEngineLoggerFactory, type EngineLoggerFactory } from '../../modes/core';
import type { Transaction } from '../transactions/transaction';
import { TournamentDatabase } from '../database/tournament-database';
import { PersistenceService } from './persistence-service';

beforeEach(() => {
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
});

afterEach(() => vi.restoreAllMocks());

const withStandings = { standings: StandingsCalculator };

interface LogLine {
  name: string;
  level: string;
  args: unknown[];
}

let previousLoggers: EngineLoggerFactory | undefined;
afterEach(() => {
  if (previousLoggers) setEngineLoggerFactory(previousLoggers);
  previousLoggers = undefined;
});

/** Collects what the engine logs from now on. */
function engineLogLines(): LogLine[] {
  const lines: LogLine[] = [];
  const line = (name: string, level: string) => (...args: unknown[]) => lines.push({ name, level, args });
  previousLoggers = setEngineLoggerFactory((name) => ({
    debug: line(name, 'debug'),
    info: line(name, 'info'),
    warn: line(name, 'warn'),
    error: line(name, 'error'),
  }));
  return lines;
}

/** A chain of three transactions: set-up, a round, a result. */
async function recordedChain(): Promise<{ chain: Transaction[]; tournamentId: string; groupId: string }> {
  const fixture = await TournamentFixture.create();
  const { groupId } = await fixture.addGroup('swiss', ['a', 'b']);
  const chain = fixture.persistence.createTransaction();
  const [match] = await fixture.addRound(groupId, 0, [['a', 'b']]);
  chain.push(...fixture.persistence.createTransaction());
  await fixture.play(match!._id, [[13, 3]]);
  chain.push(...fixture.persistence.createTransaction());
  return { chain: JSON.parse(JSON.stringify(chain)) as Transaction[], tournamentId: fixture.tournamentId, groupId };
}

describe('PersistenceService', () => {
  it('loads a chain without publishing and recalculates the standings once', async () => {
    const { chain, tournamentId, groupId } = await recordedChain();
    expect(chain).toHaveLength(3);
    const service = new PersistenceService(new TournamentDatabase(tournamentId, false), withStandings);
    const published: Transaction[] = [];
    service.streams.transactionStream.subscribe((t) => published.push(t));
    const recalculate = vi.spyOn(StandingsCalculator, 'recalculateTournament');

    await service.loadTournament(chain, true);

    expect(published).toEqual([]);
    expect(recalculate).toHaveBeenCalledTimes(1);
    expect(service.getCurrentTransactionNumber()).toBe(2);
    expect(service.reader.standingsByGroup(groupId).map((r) => [r.entryId, r['points']])).toEqual([
      ['a', 2],
      ['b', 0],
    ]);
  });

  it.each([true, false])('restores the streams setting %s after loading', async (enabled) => {
    const { chain, tournamentId } = await recordedChain();
    const db = new TournamentDatabase(tournamentId, enabled);
    await new PersistenceService(db, withStandings).loadTournament(chain);
    expect(db.getStreamsEnabled()).toBe(enabled);
  });

  it('ends a load with a broken chain with its error and leaves the streams off', async () => {
    const { chain, tournamentId } = await recordedChain();
    const db = new TournamentDatabase(tournamentId, true);
    await expect(new PersistenceService(db, withStandings).loadTournament([chain[0]!, chain[2]!])).rejects.toThrow(
      'Transaction number 2 is not the next transaction. Last transaction number was 0',
    );
    expect(db.getStreamsEnabled()).toBe(false);
  });

  it('a forced load opens even when the final standings recalculation fails, and logs it', async () => {
    const { chain, tournamentId } = await recordedChain();
    const db = new TournamentDatabase(tournamentId, true);
    vi.spyOn(StandingsCalculator, 'recalculateTournament').mockRejectedValue(new Error('Stage not found'));
    const lines = engineLogLines();
    const service = new PersistenceService(db, withStandings);

    await expect(service.loadTournament(chain, true)).resolves.toBeUndefined();
    expect(db.getStreamsEnabled()).toBe(true);
    expect(service.getCurrentTransactionNumber()).toBe(2);
    expect(lines.some((l) => l.args[0] === 'Standings recalculation failed')).toBe(true);
    await expect(new PersistenceService(new TournamentDatabase(tournamentId, true), withStandings).loadTournament(chain)).rejects.toThrow(
      'Stage not found',
    );
  });

  it('dumps without a head as number -1 and an empty internal id, and reloads a dump\'s head', async () => {
    const fixture = await TournamentFixture.create();
    const dump = fixture.persistence.dump('3.0.0+9', 'petanque');
    expect([dump.transactionNumber, dump.transactionInternalId]).toEqual([-1, '']);

    fixture.persistence.createTransaction();
    const withHead = fixture.persistence.dump('3.0.0+9', 'petanque');
    const display = new PersistenceService(new TournamentDatabase(fixture.tournamentId, true), withStandings);
    display.reloadFromDump(withHead);
    expect(display.getCurrentTransactionNumber()).toBe(0);
    expect(display.dump('3.0.0+9', 'petanque').transactionInternalId).toBe(withHead.transactionInternalId);
    expect(display.reader.disciplinesByTournament(fixture.tournamentId)).toHaveLength(1);
  });

  it('hands out the collected transaction at once', async () => {
    const service = new PersistenceService(new TournamentDatabase('pel:0000000000001', false), withStandings);
    const fixture = await TournamentFixture.create();
    const [created] = fixture.persistence.createTransaction();
    expect(created?.number).toBe(0);
    expect(service.createTransaction()).toEqual([]);
  });

  it('logs a failing recalculation instead of throwing it', async () => {
    const fixture = await TournamentFixture.create();
    const failure = new Error('Stage not found');
    vi.spyOn(StandingsCalculator, 'recalculateTournament').mockRejectedValue(failure);
    const lines = engineLogLines();
    fixture.persistence.recalculateStandings();
    await expect(fixture.persistence.standingsSettled()).resolves.toBeUndefined();
    expect(lines).toContainEqual({ name: 'PersistenceService', level: 'error', args: ['Standings recalculation failed', failure] });
  });

  it('empties the database and the head on init', async () => {
    const fixture = await TournamentFixture.create();
    fixture.persistence.createTransaction();
    fixture.persistence.init();
    expect(fixture.persistence.getCurrentTransactionNumber()).toBe(-1);
    expect(() => fixture.reader.tournamentId()).toThrow('No tournaments found');
  });
});
