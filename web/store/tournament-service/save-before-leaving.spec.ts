import 'fake-indexeddb/auto';

import { environmentNumber, setup } from './tournament-service-test-env';

const numbers = (list: { number: number }[]) => list.map((t) => t.number);

/** A stored tournament at version `count - 1`, open again. */
async function openStoredTournament(count: number) {
  const env = setup();
  await env.service.newTournament({ id: `leaving-${environmentNumber()}` });
  for (let version = 1; version < count; version++) await env.service.manager.rename(`Version ${version}`);
  await env.service.persistTournament();
  const tid = env.service.tournamentId();
  await env.service.destroy();
  await env.service.loadTournament(tid);
  env.emitted.length = 0;
  return { env, tid };
}

async function newTournament() {
  const env = setup();
  await env.service.newTournament({ id: 'fresh-before-leaving' });
  return { env, tid: env.service.tournamentId() };
}

/** Runs queued promise callbacks only: a page that is going away gets no further task. */
async function microtasksOnly(turns = 200): Promise<void> {
  for (let turn = 0; turn < turns; turn++) await Promise.resolve();
}

describe('TournamentService.saveBeforeLeaving', () => {
  it('starts the write of a change still collecting before any further task runs, and stores it', async () => {
    const { env, tid } = await openStoredTournament(2);
    const { service, db } = env;
    service.enableAutosave();
    const put = vi.spyOn(IDBObjectStore.prototype, 'put');
    await service.persistence.writer.updateTournament(tid, { name: 'Changed just before the reload' });

    const saved = service.saveBeforeLeaving();
    await microtasksOnly();
    expect(put).toHaveBeenCalledTimes(1);
    await saved;
    put.mockRestore();
    expect(numbers(await db.getTransactions(tid))).toEqual([0, 1, 2]);
    expect(env.emitted.flat().map((t) => t.number)).toEqual([2]);
  });

  it('stores once what an autosave already queued, and leaves a write under way to it', async () => {
    const { env, tid } = await openStoredTournament(1);
    const { service, db } = env;
    service.enableAutosave();
    await service.manager.rename('Saved by autosave');
    const queued = service.persistTournament();
    await service.manager.rename('Saved at once');
    await Promise.all([queued, service.saveBeforeLeaving(), service.saveBeforeLeaving()]);
    await vi.waitFor(() => expect(env.emitted.flat().map((t) => t.number).sort()).toEqual([1, 2]));
    expect(numbers(await db.getTransactions(tid))).toEqual([0, 1, 2]);
  });

  it.each([
    ['autosave is off', { autosave: false, fresh: false }],
    ['a new tournament has only its creating transaction', { autosave: true, fresh: true }],
  ])('stores nothing when %s', async (_case, { autosave, fresh }) => {
    const { env, tid } = fresh ? await newTournament() : await openStoredTournament(1);
    if (autosave) env.service.enableAutosave();
    if (!fresh) await env.service.persistence.writer.updateTournament(tid, { name: 'Not on the tournament page' });
    await env.service.saveBeforeLeaving();
    expect(numbers(await env.db.getTransactions(tid))).toEqual(fresh ? [] : [0]);
  });
});
