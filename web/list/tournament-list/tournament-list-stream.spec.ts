import { BehaviorSubject, Subject } from 'rxjs';

import type { TournamentMeta } from '../../store/event-log';
import { tournamentList$ } from './tournament-list-stream';

describe('tournamentList$', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('loads at once, folds a burst of row changes into one read and reads again for another user', async () => {
    const metaUpdated$ = new Subject<string>();
    const user$ = new BehaviorSubject<{ _id: string } | null>(null);
    let reads = 0;
    const db = { metaUpdated$, listTournamentMeta: async () => [{ _id: `read-${++reads}` } as TournamentMeta] };
    const lists: string[][] = [];
    const subscription = tournamentList$(db, user$).subscribe((list) => lists.push(list.map((row) => row._id)));

    await vi.advanceTimersByTimeAsync(0);
    expect(lists).toEqual([['read-1']]);

    for (let i = 0; i < 50; i++) metaUpdated$.next(`t${i}`);
    await vi.advanceTimersByTimeAsync(100);
    expect(lists).toEqual([['read-1'], ['read-2']]);

    user$.next({ _id: 'u' });
    await vi.advanceTimersByTimeAsync(100);
    expect(lists.at(-1)).toEqual(['read-3']);
    subscription.unsubscribe();
  });

  it('a newer read supersedes one still in flight', async () => {
    const metaUpdated$ = new Subject<string>();
    const pending: ((rows: TournamentMeta[]) => void)[] = [];
    const db = {
      metaUpdated$,
      listTournamentMeta: () => new Promise<TournamentMeta[]>((resolve) => pending.push(resolve)),
    };
    const lists: string[][] = [];
    tournamentList$(db, new BehaviorSubject(null)).subscribe((list) => lists.push(list.map((row) => row._id)));
    await vi.advanceTimersByTimeAsync(100);
    metaUpdated$.next('t');
    await vi.advanceTimersByTimeAsync(100);
    pending[1]!([{ _id: 'new' } as TournamentMeta]);
    pending[0]!([{ _id: 'old' } as TournamentMeta]);
    await vi.advanceTimersByTimeAsync(0);
    expect(lists).toEqual([['new']]);
  });
});
