import { BehaviorSubject, Subject } from 'rxjs';

import type { TournamentMeta } from '../../store/event-log';
import { TournamentDecisions, type TournamentDecision } from './tournament-decisions';

const BROKEN = { errorType: 'branch', errorDetail: 'two transactions 4' } as unknown as TournamentMeta['syncError'];

function row(_id: string, name: string, syncError: TournamentMeta['syncError'] = null): TournamentMeta {
  return { _id, name, syncError } as TournamentMeta;
}

function setUp(rows: TournamentMeta[], open = '') {
  const stored = new Map(rows.map((meta) => [meta._id, meta]));
  const metaUpdated$ = new Subject<string>();
  const user$ = new BehaviorSubject<unknown>({ _id: 'u1' });
  const told: string[][] = [];
  const decisions = new TournamentDecisions({
    db: {
      metaUpdated$,
      listTournamentMeta: async () => [...stored.values()],
      getTournamentMeta: async (id) => stored.get(id),
    },
    database$: user$,
    openTournamentId: () => open,
    notify: (added: readonly TournamentDecision[]) => told.push(added.map((decision) => decision.name)),
  });
  const update = (meta: TournamentMeta) => {
    stored.set(meta._id, meta);
    metaUpdated$.next(meta._id);
  };
  return { decisions, told, update, user$ };
}

const names = (decisions: TournamentDecisions) => decisions.needsDecision().map((decision) => decision.name);

describe('TournamentDecisions', () => {
  it('tells at start of the branched tournaments, then of each newly branched one, once, and forgets a decided one', async () => {
    const { decisions, told, update } = setUp([row('t1', 'Spring Swiss', BROKEN), row('t2', 'Club Cup'), row('t3', 'Autumn Open')]);
    await vi.waitFor(() => expect(told).toEqual([['Spring Swiss']]));

    update(row('t2', 'Club Cup', BROKEN));
    await vi.waitFor(() => expect(told).toEqual([['Spring Swiss'], ['Club Cup']]));
    // Written again while still branched: nothing new to tell.
    update(row('t2', 'Club Cup', BROKEN));
    update(row('t1', 'Spring Swiss'));
    await vi.waitFor(() => expect(names(decisions)).toEqual(['Club Cup']));
    expect(told).toHaveLength(2);
    decisions.destroy();
  });

  it('lists but does not tell of the tournament open in this window, whose opening offers the choice', async () => {
    const { decisions, told, update } = setUp([row('t1', 'Spring Swiss')], 't1');
    update(row('t1', 'Spring Swiss', BROKEN));
    await vi.waitFor(() => expect(names(decisions)).toEqual(['Spring Swiss']));
    expect(told).toEqual([]);
    decisions.destroy();
  });
});
