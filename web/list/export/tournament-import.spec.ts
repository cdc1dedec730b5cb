import 'fake-indexeddb/auto';
import { of } from 'rxjs';
import { describe, expect, it, vi } from 'vitest';

import { TournamentDbService, type DatabaseDump } from '../../store/event-log';
import { TournamentFixture } from '../../management/testing/tournament-fixture';
import type { Transaction } from '../../store/transactions/transaction';
import { legacyExport, legacyMatch } from './legacy/legacy-fixtures';
import { EMPTY_DUMP_ERROR, importDump, importFileKind, parseDump, UNKNOWN_FORMAT_ERROR } from './tournament-import';

let user = 0;
const newDb = () =>
  new TournamentDbService({ sport: 'petanque', user$: of({ _id: `import-user-${++user}` }), clock: { now: () => 5000 }, machineId: () => 'm1' });

/** A stored-looking chain of three transactions of a tournament with a played round. */
async function chainOf(name: string): Promise<{ tournamentId: string; transactions: Transaction[] }> {
  const fixture = await TournamentFixture.create();
  await fixture.writer.updateTournament(fixture.tournamentId, { name });
  await fixture.commit();
  const { groupId } = await fixture.addGroup('swiss', ['a', 'b']);
  await fixture.commit();
  const [match] = await fixture.addRound(groupId, 0, [['a', 'b']]);
  await fixture.play(match._id, [[13, 4]]);
  await fixture.commit();
  return { tournamentId: fixture.tournamentId, transactions: fixture.persistence.changeHandler.getTransactionLog() };
}

const dumpText = (transactions: unknown[], name = 'Cup') => JSON.stringify({ name, transactions }, null, 2);

async function importText(db: TournamentDbService, text: string, confirmReplace = vi.fn(async () => true), synchronise = vi.fn()) {
  return importDump(await parseDump(text), { db, confirmReplace, synchronise });
}

async function storedTournamentIds(db: TournamentDbService): Promise<string[]> {
  return db.getTournamentIdsFromTransactions();
}

describe('tournament import', () => {
  it.each([
    ['Data.json', 'json'],
    ['Data.JSON', 'ignored'],
    ['old.sfarc', 'sfarc'],
    ['results.xml', 'xml'],
    ['notes.txt', 'ignored'],
  ])('%s is handled as %s', (name, kind) => expect(importFileKind(name)).toBe(kind));

  it('stores a dump as a local tournament', async () => {
    const db = newDb();
    const { tournamentId, transactions } = await chainOf('Spring Cup');
    const synchronise = vi.fn();
    expect(await importText(db, dumpText(transactions), undefined, synchronise)).toBe('imported');
    expect((await db.getTransactions(tournamentId)).map((t) => t.number)).toEqual([0, 1, 2]);
    // Synchronised at once: a change made before any full sync would not continue the server's chain.
    expect(synchronise).toHaveBeenCalledExactlyOnceWith(tournamentId);
  });

  describe('refuses malformed files and stores nothing', async () => {
    const good = await chainOf('Cup');
    const other = await chainOf('Other');
    const withoutMiddle = [good.transactions[0], good.transactions[2]];
    const exportDocument = JSON.stringify({ _id: 'x', version: 21, disciplines: [] });
    // Two rounds under one id: the second cannot be added, so the tournament cannot be rebuilt.
    const twiceRound = legacyExport();
    twiceRound.qualifying[0].rounds.push({ ...twiceRound.qualifying[0].rounds[0] });
    it.each([
      ['not JSON', 'this is not json', 'not a JSON document'],
      ['truncated', dumpText(good.transactions).slice(0, 200), 'not a JSON document'],
      ['empty transactions', dumpText([]), EMPTY_DUMP_ERROR],
      ['mixed tournaments', dumpText([...good.transactions, ...other.transactions]), 'several tournaments'],
      ['broken chain', dumpText(withoutMiddle), 'do not form one chain'],
      ['a transaction without changes', dumpText([{ ...good.transactions[0], changes: undefined }]), 'has no changes'],
      ['an export document of version 21', exportDocument, UNKNOWN_FORMAT_ERROR],
      ['a previous-generation export with an unknown mode', JSON.stringify(legacyExport({ mode: 'ladder' })), 'Unknown mode: ladder'],
      ['a previous-generation export that does not rebuild', JSON.stringify(twiceRound), 'Duplicate key for property _id: r1'],
    ])('%s', async (_case, text, message) => {
      const db = newDb();
      await expect(importText(db, text)).rejects.toThrow(message);
      expect(await storedTournamentIds(db)).toEqual([]);
      expect(await db.listTournamentMeta()).toEqual([]);
    });
  });

  it('rebuilds the _ids of a dump, so no record lands in another tournament', async () => {
    const db = newDb();
    const victim = await chainOf('Local');
    await db.saveTournament(victim.tournamentId, victim.transactions);
    const incoming = await chainOf('Incoming');
    const forged = incoming.transactions.map((t, index) => ({ ...t, _id: victim.transactions[index]._id }));
    await importText(db, dumpText(forged));
    const kept = await db.getTransactions(victim.tournamentId);
    expect(kept.map((t) => t.internalId)).toEqual(victim.transactions.map((t) => t.internalId));
    expect((await db.getTransactions(incoming.tournamentId)).map((t) => t._id)).toEqual(incoming.transactions.map((t) => t._id));
  });

  it('asks before replacing a local tournament of the same id; declining keeps it untouched', async () => {
    const db = newDb();
    const local = await chainOf('Local');
    await db.saveTournament(local.tournamentId, local.transactions);
    const older = dumpText(local.transactions.slice(0, 2));

    const decline = vi.fn(async () => false);
    const synchronise = vi.fn();
    expect(await importText(db, older, decline, synchronise)).toBe('kept');
    expect(decline).toHaveBeenCalledOnce();
    expect(synchronise).not.toHaveBeenCalled();
    expect((await db.getTransactions(local.tournamentId)).map((t) => t.number)).toEqual([0, 1, 2]);
    expect(await db.getTransactions(local.tournamentId, { includeDeleted: true })).toHaveLength(3);

    expect(await importText(db, older, vi.fn(async () => true))).toBe('imported');
    expect((await db.getTransactions(local.tournamentId)).map((t) => t.number)).toEqual([0, 1]);
  });

  it('imports a previous-generation export as one finished transaction, its running match alone on a court', async () => {
    const db = newDb();
    // The played m1 still lists the table it was played on; m3 is under way on the other one.
    const old = legacyExport();
    const [a, , , d] = old.qualifying[0].participants;
    old.qualifying[0].rounds[0].matches[0].tables = [{ _id: 't1' }];
    old.qualifying[0].rounds.push({ _id: 'r2', matches: [{ ...legacyMatch('m3', a, d), tables: [{ _id: 't2' }] }] });
    const dump: DatabaseDump = await parseDump(JSON.stringify(old));
    expect(dump.name).toBe('Winter Cup');
    await importDump(dump, { db, confirmReplace: async () => true, synchronise: () => undefined });
    const stored = await db.getTransactions('old-tournament');
    expect(stored.map(({ number, name }) => ({ number, name }))).toEqual([{ number: 0, name: 'IMPORT_TOURNAMENT' }]);
    const change = (kind: string) => stored[0].changes.filter((c) => c.change === kind);
    expect(change('ADD_TOURNAMENT')).toMatchObject([{ tournament: { state: 'finished', name: 'Winter Cup' } }]);
    expect(change('ADD_ACTIVE_MATCHES')).toMatchObject([{ activeMatches: [{ courtId: 't2', matchId: 'm3', announced: true }] }]);
  });
});
