import 'fake-indexeddb/auto';

import { failWrites } from '../testing/failing-writes';
import { createTransactionRecord, type Transaction } from '../transactions/transaction';
import { LeftTransactionStore } from './left-transactions';
import { memoryStorage, openWithAutosave, setup } from './tournament-service-test-env';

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

const openTournament = () => openWithAutosave('left', 2);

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

  it('leave no copy at the next opening when the write begun at leaving ended after the copy was made', async () => {
    const { env, tid } = await openTournament();
    await env.service.manager.rename('Stored as the page went away');
    await env.service.persistTournament();
    new LeftTransactionStore(env.localStorage, () => env.db.databaseName).keep(tid, (await env.db.getTransactions(tid)).slice(2));
    const next = setup({ db: env.db, localStorage: env.localStorage });
    await next.service.loadTournament(tid);
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2]);
    expect(env.localStorage.items.size).toBe(0);
  });

  it('leave no copy once the write begun at leaving has ended', async () => {
    const { env, tid } = await openTournament();
    await env.service.persistence.writer.updateTournament(tid, { name: 'Stored at leaving' });
    await env.service.saveBeforeLeaving();
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2]);
    expect(env.localStorage.items.size).toBe(0);
  });

  it('are stored as a branch beside what another source stored meanwhile, and the conflict dialog offers both', async () => {
    const { env, tid } = await openTournament();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await leaveWithUnfinishedWrite(env, tid);
    const [, head] = await env.db.getTransactions(tid);
    const [synced] = await env.db.saveTournament(tid, [createTransactionRecord(tid, 1, [], 'UPDATE_TOURNAMENT', head!.number, head!.internalId)]);

    const next = setup({ db: env.db, localStorage: env.localStorage });
    const offered: string[][] = [];
    next.dialogs.conflict = async () => {
      offered.push((await env.db.getTransactions(tid)).map((t) => t.internalId));
      return { action: 'cancel' };
    };
    await expect(next.service.loadTournament(tid)).rejects.toThrow('Tournament conflict resolution cancelled');
    const stored = await env.db.getTransactions(tid);
    expect(numbers(stored)).toEqual([0, 1, 2, 2]);
    const left = stored.find((t) => t.number === 2 && t._id !== synced!._id);
    expect(JSON.stringify(left?.changes)).toContain('Changed just before the reload');
    expect(offered).toEqual([stored.map((t) => t.internalId)]);
    expect(next.emitted).toEqual([]);
    expect(env.localStorage.items.size).toBe(0);
  });

  it.each([
    ['Reload', true, 1],
    ['Close', false, 0],
  ])('are kept from the failed save on, whether the save-error dialog is answered with %s or the page crashes', async (_answer, reload, reloads) => {
    const { env, tid } = await openTournament();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let answer: (reload: boolean) => void = () => undefined;
    env.deps.dialogs.confirm = (request) => {
      env.confirmations.push(request);
      return new Promise((resolve) => (answer = resolve));
    };
    const endWrites = failWrites(() => true);
    await env.service.manager.rename('First refused');
    await vi.waitFor(() => expect(env.confirmations).toHaveLength(1));
    await env.service.manager.rename('Second refused');
    await vi.waitFor(() => expect(numbers(JSON.parse([...env.localStorage.items.values()][0]!) as Transaction[])).toEqual([2, 3]));
    // One dialog for the failures while it is open; the next window starts from the local copy even if this one crashes now.
    expect(env.confirmations).toHaveLength(1);
    answer(reload);
    endWrites();
    await vi.waitFor(() => expect(env.reloads.application).toBe(reloads));
    expect(env.localStorage.items.size).toBe(1);

    const next = setup({ db: env.db, localStorage: env.localStorage });
    await next.service.loadTournament(tid);
    expect(numbers(await env.db.getTransactions(tid))).toEqual([0, 1, 2, 3]);
    expect(next.service.reader.tournamentById(tid).name).toBe('Second refused');
    expect(env.localStorage.items.size).toBe(0);
  });
});
