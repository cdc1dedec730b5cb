import { appendFileSync, existsSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { newDataDir, startServiceProcess } from '../testing/service-process.js';
import { storedTransaction } from '../testing/transactions.js';
import { mostPerTurn } from '../testing/turns.js';
import { SLICE } from './slices.js';
import { TournamentStore } from './tournament-store.js';

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');
const T = 'pel:long';
const chainOf = (tournamentId: string, from: number, to: number) =>
  Array.from({ length: to - from }, (_, index) => {
    const number = from + index;
    return storedTransaction(tournamentId, number, `i${number}`, number === 0 ? null : `i${number - 1}`);
  });
const storedIds = (store: TournamentStore, tournamentId = T) =>
  store
    .compare('petanque', 'alice', tournamentId, [])
    .newTransactions.map((transaction) => transaction.internalId)
    .sort();
const logPath = (dir: string, tournamentId = T) => join(dir, hex('petanque'), `${hex(tournamentId)}.log`);

describe('tournament store', () => {
  it('appends each push as one line and keeps every acknowledged push over a torn last one', async () => {
    const dir = newDataDir();
    const store = new TournamentStore(dir);
    await store.store('petanque', 'alice', T, chainOf(T, 0, 2));
    await store.store('petanque', 'alice', T, chainOf(T, 2, 4));
    expect(readFileSync(logPath(dir), 'utf8').split('\n')).toHaveLength(4);
    // A process killed in the middle of the next push leaves part of its line.
    const next = JSON.stringify(chainOf(T, 4, 6));
    appendFileSync(logPath(dir), next.slice(0, next.length / 2));

    const reopened = new TournamentStore(dir);
    expect(storedIds(reopened)).toEqual(['i0', 'i1', 'i2', 'i3']);
    // The torn part is gone from the file, so the push sent again continues a clean log.
    expect(await reopened.store('petanque', 'alice', T, chainOf(T, 4, 6))).toHaveLength(2);
    expect(storedIds(new TournamentStore(dir))).toEqual(['i0', 'i1', 'i2', 'i3', 'i4', 'i5']);
  });

  it('keeps a whole last push that lost only its line feed, and continues the log after it', async () => {
    const dir = newDataDir();
    await new TournamentStore(dir).store('petanque', 'alice', T, chainOf(T, 0, 2));
    await new TournamentStore(dir).store('petanque', 'alice', T, chainOf(T, 2, 3));
    writeFileSync(logPath(dir), readFileSync(logPath(dir)).subarray(0, -1));

    const reopened = new TournamentStore(dir);
    expect(storedIds(reopened)).toEqual(['i0', 'i1', 'i2']);
    expect(await reopened.store('petanque', 'alice', T, chainOf(T, 3, 4))).toHaveLength(1);
    expect(storedIds(new TournamentStore(dir))).toEqual(['i0', 'i1', 'i2', 'i3']);
  });

  it('checks revisions and deletions against the whole chain, also after a reload', async () => {
    const dir = newDataDir();
    const store = new TournamentStore(dir);
    await store.store('petanque', 'alice', T, chainOf(T, 0, 3));
    const [, , last] = chainOf(T, 0, 3);
    const deleted = { ...last, _rev: '2-deleted', sync: { ...last.sync, deleted: 1 as const } };
    expect(await store.store('petanque', 'alice', T, [deleted])).toHaveLength(1);
    // Number 2 is free again; number 4 would leave a gap.
    await expect(store.store('petanque', 'alice', T, [storedTransaction(T, 4, 'j4', 'i1')])).rejects.toThrow('PEL-CONFLICT');
    expect(await store.store('petanque', 'alice', T, [storedTransaction(T, 2, 'j2', 'i1')])).toHaveLength(1);
    const reopened = new TournamentStore(dir);
    expect(await reopened.store('petanque', 'alice', T, [storedTransaction(T, 3, 'j3', 'j2')])).toHaveLength(1);
    await expect(reopened.store('petanque', 'alice', T, [storedTransaction(T, 3, 'k3', 'j2')])).rejects.toThrow('PEL-CONFLICT');
  });

  it('reads a tournament file of the earlier layout and carries it over to a log', async () => {
    const dir = newDataDir();
    const legacy = join(dir, hex('petanque'), `${hex(T)}.json`);
    mkdirSync(join(dir, hex('petanque')), { recursive: true });
    writeFileSync(legacy, JSON.stringify({ ownerId: 'alice', tournamentId: T, transactions: chainOf(T, 0, 3) }));

    const store = new TournamentStore(dir);
    expect(store.ownerOf('petanque', T)).toBe('alice');
    expect(await store.differingTournaments('petanque', 'alice', [])).toEqual([T]);
    expect(storedIds(store)).toEqual(['i0', 'i1', 'i2']);
    expect(await store.store('petanque', 'alice', T, chainOf(T, 3, 4))).toHaveLength(1);
    expect(existsSync(legacy)).toBe(false);
    expect(storedIds(new TournamentStore(dir))).toEqual(['i0', 'i1', 'i2', 'i3']);
  });

  it('keeps at most the configured tournaments in memory and reads the others again', async () => {
    const dir = newDataDir();
    const store = new TournamentStore(dir, { cacheLimits: { entries: 2, size: Number.MAX_SAFE_INTEGER } });
    const ids = ['pel:a', 'pel:b', 'pel:c', 'pel:d'];
    for (const id of ids) await store.store('petanque', 'alice', id, chainOf(id, 0, 3));
    expect(store.cached.tournaments).toBe(2);
    for (const id of ids) expect(storedIds(store, id)).toEqual(['i0', 'i1', 'i2']);
    expect((await store.differingTournaments('petanque', 'alice', [])).sort()).toEqual(ids);

    const bySize = new TournamentStore(dir, { cacheLimits: { entries: 100, size: 1 } });
    for (const id of ids) storedIds(bySize, id);
    expect(bySize.cached.tournaments).toBe(1);
  });
});

describe('a large push', () => {
  /** A chain whose transactions count every read of their internal id: the store reads it at each step of its work. */
  const countedChainOf = (tournamentId: string, from: number, to: number) => {
    let reads = 0;
    const chain = chainOf(tournamentId, from, to).map((transaction) => {
      const { internalId, ...rest } = transaction;
      return Object.defineProperty(rest, 'internalId', { enumerable: true, get: () => (reads++, internalId) }) as typeof transaction;
    });
    return { chain, reads: () => reads };
  };

  it('is checked, written and taken a slice at a time: no turn of the event loop works on more than a few slices', async () => {
    const dir = newDataDir();
    const store = new TournamentStore(dir);
    await store.store('petanque', 'alice', T, chainOf(T, 0, 2));
    // A new tournament, then one that grows: the check of a continuation and of the whole chain.
    for (const [id, from, to] of [['pel:new', 0, 20_000], [T, 2, 20_000]] as const) {
      const { chain, reads } = countedChainOf(id, from, to);
      const { most, result } = await mostPerTurn(() => store.store('petanque', 'alice', id, chain), reads);
      expect(result).toHaveLength(to - from);
      // A step reads the id up to three times, and a turn may end one step's slice and begin the next one's.
      expect(most).toBeLessThanOrEqual(5 * SLICE);
    }
    expect(storedIds(new TournamentStore(dir))).toHaveLength(20_000);
  }, 60_000);

  it('sent twice to one tournament at once is stored twice, one after the other, each checked against the one before', async () => {
    const dir = newDataDir();
    const store = new TournamentStore(dir);
    const answered: string[] = [];
    const first = store.store('petanque', 'alice', T, chainOf(T, 0, 10_000)).then(() => answered.push('first'));
    // It continues the first, so it is a conflict unless checked after the first is stored.
    const second = store.store('petanque', 'alice', T, chainOf(T, 10_000, 10_001)).then(() => answered.push('second'));
    await Promise.all([first, second]);
    expect(answered).toEqual(['first', 'second']);
    const lines = readFileSync(logPath(dir), 'utf8').split('\n').slice(1, -1).map((line) => (JSON.parse(line) as unknown[]).length);
    expect(lines).toEqual([10_000, 1]);
  }, 60_000);
});

describe('tournament ids of any length', () => {
  it.each([
    ['126 bytes', `pel:${'x'.repeat(122)}`],
    ['the most bytes a transaction id leaves room for', `pel:${'ü'.repeat(480)}`],
  ])('are stored, listed and read again with an id of %s', async (_case, tournamentId) => {
    const dir = newDataDir();
    expect(await new TournamentStore(dir).store('petanque', 'alice', tournamentId, chainOf(tournamentId, 0, 2))).toHaveLength(2);
    const reopened = new TournamentStore(dir);
    expect(await reopened.differingTournaments('petanque', 'alice', [])).toEqual([tournamentId]);
    expect(await reopened.store('petanque', 'alice', tournamentId, chainOf(tournamentId, 2, 3))).toHaveLength(1);
    expect(storedIds(new TournamentStore(dir), tournamentId)).toEqual(['i0', 'i1', 'i2']);
    for (const name of readdirSync(join(dir, hex('petanque')))) expect(Buffer.byteLength(name)).toBeLessThan(100);
  });

  it('keeps reading and extending a long id stored under its hexadecimal name', async () => {
    const dir = newDataDir();
    const tournamentId = `pel:${'y'.repeat(110)}`;
    mkdirSync(join(dir, hex('petanque')), { recursive: true });
    const lines = [{ ownerId: 'alice', tournamentId }, chainOf(tournamentId, 0, 2)].map((value) => `${JSON.stringify(value)}\n`);
    writeFileSync(logPath(dir, tournamentId), lines.join(''));

    const store = new TournamentStore(dir);
    expect(await store.differingTournaments('petanque', 'alice', [])).toEqual([tournamentId]);
    expect(await store.store('petanque', 'alice', tournamentId, chainOf(tournamentId, 2, 3))).toHaveLength(1);
    expect(readdirSync(join(dir, hex('petanque'))).sort()).toEqual([`${hex(tournamentId)}.log`, `${hex(tournamentId)}.owner`]);
    expect(storedIds(new TournamentStore(dir), tournamentId)).toEqual(['i0', 'i1', 'i2']);
  });
});

describe('temporary files', () => {
  it('are removed at start: the unfinished copies killed writes left, and nothing else', async () => {
    const dir = newDataDir();
    mkdirSync(join(dir, 'tournaments', 'ab'), { recursive: true });
    mkdirSync(join(dir, 'documents'), { recursive: true });
    const files = ['accounts.json.4242.tmp', 'token-families.json.4243.tmp', join('tournaments', 'ab', 'cd.json.77.tmp'), join('tournaments', 'ab', 'cd.log'), join('documents', 'x.9.tmp')];
    for (const file of files) writeFileSync(join(dir, file), '{}');
    const services = await startServiceProcess(dir);
    await services.stop();
    expect(readdirSync(dir).filter((name) => name.endsWith('.tmp'))).toEqual([]);
    expect(readdirSync(join(dir, 'tournaments', 'ab'))).toEqual(['cd.log']);
    expect(readdirSync(join(dir, 'documents'))).toContain('x.9.tmp');
  }, 60_000);
});
