import { BehaviorSubject, firstValueFrom, Subject } from 'rxjs';

import type { TournamentMeta, TournamentMetaDiscipline } from '../../store/event-log';
import { tournamentRow } from './tournament-row.fixture';
import { TournamentTableDatasource, type TableSort } from './tournament-table-datasource';

const row = tournamentRow;

function discipline(name: string, modes: string[]): TournamentMetaDiscipline {
  return { _id: name, name, shortName: name, modes, entryType: 'single' };
}

function open(rows: TournamentMeta[], sort: TableSort, query = '') {
  const list$ = new BehaviorSubject<TournamentMeta[] | null>(rows);
  const sort$ = new BehaviorSubject(sort);
  const query$ = new BehaviorSubject(query);
  const source = new TournamentTableDatasource(list$, sort$, query$);
  const visible = () => firstValueFrom(source.connect());
  const names = async () => (await visible()).map((r) => r.name);
  return { source, list$, sort$, query$, visible, names };
}

describe('TournamentTableDatasource', () => {
  it('an empty list gives an empty table and a missing list value is ignored', async () => {
    const { list$, visible } = open([row('A')], { active: 'date', direction: 'desc' });
    list$.next(null);
    expect(await visible()).toHaveLength(1);
    list$.next([]);
    expect(await visible()).toEqual([]);
  });

  it('a new read keeps the objects of unchanged rows, so only a changed row is drawn again', async () => {
    const { list$, visible } = open([row('A'), row('B')], { active: 'name', direction: 'asc' });
    const [a, b] = await visible();
    list$.next([row('A'), row('B', { numPlayers: 8 })]);
    const [keptA, changedB] = await visible();
    expect(keptA).toBe(a);
    expect(changedB).not.toBe(b);
    expect(changedB!.numPlayers).toBe(8);
  });

  it('a row without start time shows and sorts by its creation time', async () => {
    const rows = [
      row('Late', { startTime: new Date('2026-05-01') }),
      row('Created', { createdAt: new Date('2026-03-01') }),
      row('Early', { startTime: new Date('2026-02-01') }),
    ];
    const { names, visible } = open(rows, { active: 'date', direction: 'desc' });
    expect(await names()).toEqual(['Late', 'Created', 'Early']);
    expect((await visible())[1]!.startTime).toEqual(new Date('2026-03-01'));
  });

  it.each([
    { active: 'name', direction: 'asc' as const, expected: ['Alpha', 'Beta', 'Zulu'] },
    { active: 'name', direction: 'desc' as const, expected: ['Zulu', 'Beta', 'Alpha'] },
    { active: 'numParticipants', direction: 'asc' as const, expected: ['Beta', 'Zulu', 'Alpha'] },
    { active: 'state', direction: 'asc' as const, expected: ['Zulu', 'Alpha', 'Beta'] },
    { active: 'name', direction: '' as const, expected: ['Zulu', 'Alpha', 'Beta'] },
  ])('sorting by $active $direction', async ({ active, direction, expected }) => {
    const rows = [
      row('Zulu', { numPlayers: 8, state: 'finished' }),
      row('Alpha', { numPlayers: 16, state: 'planned' }),
      row('Beta', { numPlayers: 4, state: 'running' }),
    ];
    const { names } = open(rows, { active, direction });
    expect(await names()).toEqual(expected);
  });

  it('the discipline sort key: empty, the only discipline first mode, else the first discipline name', () => {
    const { source } = open([], { active: 'mode', direction: 'asc' });
    expect(source.getDisciplineSortName(row('none'))).toBe('');
    expect(source.getDisciplineSortName(row('one', { disciplines: [discipline('Singles', ['swiss', 'elimination'])] }))).toBe(
      'swiss',
    );
    expect(
      source.getDisciplineSortName(row('two', { disciplines: [discipline('Doubles', ['poules']), discipline('Singles', ['swiss'])] })),
    ).toBe('Doubles');
  });

  it('the query keeps rows whose name contains it, ignoring case, and follows each new query', async () => {
    const { names, query$ } = open([row('Spring Cup'), row('Autumn League'), row('cup final')], {
      active: 'name',
      direction: 'asc',
    });
    query$.next('CUP');
    expect(await names()).toEqual(['Spring Cup', 'cup final']);
    query$.next('');
    expect(await names()).toHaveLength(3);
  });

  it('disconnect ends both input subscriptions', () => {
    const list$ = new Subject<TournamentMeta[]>();
    const query$ = new Subject<string>();
    const source = new TournamentTableDatasource(list$, new Subject(), query$);
    source.disconnect();
    expect(list$.observed).toBe(false);
    expect(query$.observed).toBe(false);
  });
});
