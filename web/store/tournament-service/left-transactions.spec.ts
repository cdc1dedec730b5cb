import 'fake-indexeddb/auto';

import { failWrites } from '../testing/failing-writes';
import { createTransactionRecord, type Transaction } from '../transactions/transaction';
import { checkLeftTransactions, LeftTransactionStore } from './left-transactions';
import { environmentNumber, memoryStorage, setup } from './tournament-service-test-env';

const numbers = (list: { number: number }[]) => list.map((t) => t.number);

/** A chain of the tournament from 0. */
function chainOf(tid: string, length: number): Transaction[] {
  const chain: Transaction[] = [];
  for (let number = 0; number < length; number++) {
    const last = chain.at(-1);
    chain.push(createTransactionRecord(tid, number, [], 'UPDATE_TOURNAMENT', last?.number, last?.internalId));
  }
  return chain;
}

describe('checkLeftTransactions', () => {
  const chain = chainOf('t', 5);
  const fork = createTransactionRecord('t', 9, [], 'UPDATE_TOURNAMENT', 2, chain[2]!.internalId);
  const storedUpTo = (number: number) => ({
    head: chain[number],
    storedIds: new Set(chain.slice(0, number + 1).map((t) => t._id)),
  });

  it.each([
    ['continue the stored head', chain.slice(3), storedUpTo(2), { toStore: [3, 4], stored: [], discarded: [] }],
    ['were stored by the write begun at leaving', chain.slice(3), storedUpTo(4), { toStore: [], stored: [3, 4], discarded: [] }],
    ['were stored in part', chain.slice(3), storedUpTo(3), { toStore: [4], stored: [3], discarded: [] }],
    ['start a new tournament', chain.slice(0, 2), { head: undefined, storedIds: new Set<string>() }, { toStore: [0, 1], stored: [], discarded: [] }],
    ['follow a head another source replaced', chain.slice(3), { head: fork, storedIds: new Set([fork._id]) }, { toStore: [], stored: [], discarded: [3, 4] }],
    ['leave a gap after the head', chain.slice(4), storedUpTo(2), { toStore: [], stored: [], discarded: [4] }],
    ['are not one chain', [chain[3]!, { ...chain[4]!, basedOn: 'elsewhere' }], storedUpTo(2), { toStore: [], stored: [], discarded: [3, 4] }],
  ])('transactions that %s', (_case, left, storedChain, expected) => {
    const result = checkLeftTransactions([...left].reverse(), storedChain);
    expect({ toStore: numbers(result.toStore), stored: numbers(result.stored), discarded: numbers(result.discarded) }).toEqual(expected);
  });
});

describe('LeftTransactionStore', () => {
  it('keeps a copy per database and tournament, and reads nothing from an entry that is not the tournament’s', () => {
    const storage = memoryStorage();
    const store = (name: string) => new LeftTransactionStore(storage, () => name);
    const [first] = chainOf('t', 1);
    store('db-a').keep('t', [first!]);
    expect([store('db-a').take('t'), store('db-b').take('t')]).toEqual([[first], []]);

    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    storage.setItem('pel-left-transactions:db-a:other', JSON.stringify([first]));
    storage.setItem('pel-left-transactions:db-a:broken', '{');
    expect([store('db-a').take('other'), store('db-a').take('broken')]).toEqual([[], []]);
    expect([...storage.items.keys()]).toEqual(['pel-left-transactions:db-a:t']);
  });

  it('answers false, and does not throw, when local storage is full', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const full = {
      ...memoryStorage(),
      setItem: () => {
        throw new DOMException('full', 'QuotaExceededError');
      },
    };
    expect(new LeftTransactionStore(full, () => 'db').keep('t', chainOf('t', 1))).toBe(false);
    expect(error).toHaveBeenCalled();
  });
});

/** A stored tournament open with autosave on, as on the tournament page. */
async function openTournament() {
  const env = setup();
  await env.service.newTournament({ id: `left-${environmentNumber()}` });
  await env.service.manager.rename('Version 1');
  await env.service.persistTournament();
  const tid = env.service.tournamentId();
  await env.service.destroy();
  await env.service.loadTournament(tid);
  env.service.enableAutosave();
  env.emitted.length = 0;
  return { env, tid };
}

/** A change still collecting when the page goes away, and a database write the page does not live to end. */
async function leaveWithUnfinishedWrite(env: ReturnType<typeof setup>, tid: string): Promise<void> {
  await env.service.persistence.writer.updateTournament(tid, { name: 'Changed just before the reload' });
  const endWrites = failWrites(() => true);
  await env.service.saveBeforeLeaving();
  // The page is gone: what autosave queued meanwhile does not reach the database either.
  env.service.disableAutosave();
  await env.service['saves'].enqueue(async () => undefined);
  endWrites();
}

describe('transactions left by a page that went away', () => {
  it('are stored, and handed to sync, when the next window opens the tournament; the local copy goes', async () => {
    const { env, tid } = await openTournament();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await leaveWithUnfinishedWrite(env, tid);
    expect(env.localStorage.items.size).toBe(1);
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1]);

    const next = setup({ db: env.db, localStorage: env.localStorage });
    await next.service.loadTournament(tid);
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2]);
    expect(next.service.reader.tournamentById(tid).name).toBe('Changed just before the reload');
    expect(next.emitted.flat().map((t) => t.number)).toEqual([2]);
    expect(env.localStorage.items.size).toBe(0);
  });

  it('leave no copy once the write begun at leaving has ended', async () => {
    const { env, tid } = await openTournament();
    await env.service.persistence.writer.updateTournament(tid, { name: 'Stored at leaving' });
    await env.service.saveBeforeLeaving();
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2]);
    expect(env.localStorage.items.size).toBe(0);
  });

  it('are discarded, with a log line, when another source stored other transactions meanwhile', async () => {
    const { env, tid } = await openTournament();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await leaveWithUnfinishedWrite(env, tid);
    const [, head] = await env.db.getTransactions(tid);
    const synced = await env.db.saveTournament(tid, [createTransactionRecord(tid, 1, [], 'UPDATE_TOURNAMENT', head!.number, head!.internalId)]);

    const next = setup({ db: env.db, localStorage: env.localStorage });
    await next.service.loadTournament(tid);
    const stored = await env.db.getTransactions(tid);
    expect(stored.map((t) => t._id)).toEqual([...stored.slice(0, 2).map((t) => t._id), synced[0]!._id]);
    expect(warn.mock.calls.flat().join(' ')).toContain('do not continue the stored chain');
    expect(env.localStorage.items.size).toBe(0);
  });

  it('are kept by the save-error dialog before it reloads the page', async () => {
    const { env, tid } = await openTournament();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    env.dialogs.confirmAnswer = true;
    env.service.disableAutosave();
    const endWrites = failWrites(() => true);
    await env.service.manager.rename('Failed to save');
    await env.service.persistTournament();
    endWrites();
    await vi.waitFor(() => expect(env.reloads.application).toBe(1));
    expect(numbers(JSON.parse([...env.localStorage.items.values()][0]!) as Transaction[])).toEqual([2]);

    const next = setup({ db: env.db, localStorage: env.localStorage });
    await next.service.loadTournament(tid);
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2]);
  });
});
