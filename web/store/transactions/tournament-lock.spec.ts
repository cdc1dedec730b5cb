import { lockedOperation, TournamentLock } from './tournament-lock';

describe('TournamentLock', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('serves waiters first come, first served, handing the lock over directly', async () => {
    const order: string[] = [];
    const job = (name: string, ms: number) =>
      TournamentLock.withTournamentLock('t1', async () => {
        order.push(`${name} start`);
        await new Promise((resolve) => setTimeout(resolve, ms));
        order.push(`${name} end`);
        return name;
      });
    const all = Promise.all([job('a', 300), job('b', 100), job('c', 10)]);
    await vi.advanceTimersByTimeAsync(500);
    expect(await all).toEqual(['a', 'b', 'c']);
    expect(order).toEqual(['a start', 'a end', 'b start', 'b end', 'c start', 'c end']);
    expect(TournamentLock.isLocked('t1')).toBe(false);
  });

  it('times out after 5,000 ms without running and keeps serving the queue in order', async () => {
    const ran: string[] = [];
    const holder = TournamentLock.withTournamentLock(
      't2',
      () => new Promise((resolve) => setTimeout(resolve, 5_500)),
    );
    const second = TournamentLock.withTournamentLock('t2', async () => ran.push('second'), 6_000);
    const third = TournamentLock.withTournamentLock('t2', async () => ran.push('third'));
    const thirdFailure = expect(third).rejects.toThrow('Timeout waiting for lock on resource t2');
    await vi.advanceTimersByTimeAsync(4_999);
    expect(ran).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    await thirdFailure;
    await vi.advanceTimersByTimeAsync(600);
    await holder;
    await second;
    expect(ran).toEqual(['second']);
    expect(TournamentLock.isLocked('t2')).toBe(false);
  });

  it('is not re-entrant: a holder waiting for its own key times out', async () => {
    const nested = TournamentLock.withTournamentLock('t3', () =>
      TournamentLock.withTournamentLock('t3', async () => 'inner'),
    );
    const failure = expect(nested).rejects.toThrow('Timeout waiting for lock on resource t3');
    await vi.advanceTimersByTimeAsync(5_000);
    await failure;
    expect(TournamentLock.isLocked('t3')).toBe(false);
  });

  it('different keys do not block each other', async () => {
    const release = await TournamentLock.acquireLock('t4');
    expect(await TournamentLock.withTournamentLock('t5', async () => 'free')).toBe('free');
    release();
  });

  it('a second call of a release function does not release the next holder', async () => {
    const first = await TournamentLock.acquireLock('t6');
    const secondAcquired = TournamentLock.acquireLock('t6');
    first();
    const second = await secondAcquired;
    first();
    expect(TournamentLock.isLocked('t6')).toBe(true);
    second();
    expect(TournamentLock.isLocked('t6')).toBe(false);
    TournamentLock.releaseLock('t6');
  });

  it('releases on error and wraps methods keyed by their tournamentId', async () => {
    await expect(
      TournamentLock.withTournamentLock('t7', async () => {
        throw new Error('boom');
      }),
    ).rejects.toThrow('boom');
    expect(TournamentLock.isLocked('t7')).toBe(false);

    class Manager {
      tournamentId = 't8';
      seen = false;
      run = lockedOperation()(async function (this: Manager, value: number) {
        this.seen = TournamentLock.isLocked('t8');
        return value * 2;
      });
    }
    const manager = new Manager();
    expect(await manager.run(21)).toBe(42);
    expect(manager.seen).toBe(true);

    class DecoratedManager {
      tournamentId = 't9';
      @lockedOperation()
      async held(): Promise<boolean> {
        return TournamentLock.isLocked('t9');
      }
    }
    expect(await new DecoratedManager().held()).toBe(true);
    expect(TournamentLock.isLocked('t9')).toBe(false);
  });
});
