import { firstValueFrom, of, Subject } from 'rxjs';

import { player } from '../testing/player-db-test-bed';
import type { LocalDBPlayer } from '../records/local-db-player';
import { LocalPlayerDatasource, type PlayerTableSort } from './local-player-datasource';
import { activatedTableColumns } from './player-table-column';

const tag = (name: string) => ({ _id: `pel:${name}`, name, color: 'blue' });

const PLAYERS: LocalDBPlayer[] = [
  player('a', { firstName: 'Jürgen', lastName: 'Müller', rating: 4, member: true, tags: [tag('youth'), tag('coach')] }),
  player('b', { firstName: 'anna', lastName: 'berg', comment: '10' }),
  player('c', { nickName: 'Zed', rating: 2.5, comment: '9' }),
];

function source({ active = 'player', direction = 'asc' as PlayerTableSort['direction'], clubText = (_: LocalDBPlayer): string => '' } = {}) {
  const query = new Subject<string>();
  const sort: PlayerTableSort = { active, direction, sortChange: of() };
  const datasource = new LocalPlayerDatasource({ players: of(PLAYERS), sort, searchQuery: query, clubText });
  const rows = async () => (await firstValueFrom(datasource.connect())).map((row) => row._id);
  return { datasource, query, rows };
}

describe('LocalPlayerDatasource', () => {
  it.each([
    ['mul', ['a']],
    ['MÜL', ['a']],
    ['coach', ['a']],
    ['youth', ['a']],
    ['ber', ['b']],
    ['', ['b', 'a', 'c']],
  ])('the query %j finds %j (accents and letter case folded, tags searched)', async (text, ids) => {
    const { query, rows, datasource } = source();
    query.next(text);
    expect((await rows()).sort()).toEqual([...ids].sort());
    expect(datasource.length.value).toBe(3);
    expect(datasource.numMembers.value).toBe(1);
  });

  it.each([
    { column: 'player', direction: 'asc', order: ['a', 'c', 'b'] },
    { column: 'rating', direction: 'desc', order: ['a', 'c', 'b'] },
    { column: 'member', direction: 'asc', order: ['b', 'c', 'a'] },
    { column: 'comment', direction: 'asc', order: ['a', 'c', 'b'] },
    { column: 'tags', direction: 'desc', order: ['a', 'b', 'c'] },
    { column: 'club', direction: 'asc', order: ['c', 'b', 'a'] },
  ] as const)('sorting by $column $direction gives $order', async ({ column, direction, order }) => {
    const clubText = (row: LocalDBPlayer) => ({ a: 'Zeta', b: 'Alpha, Beta', c: '' })[row._id as 'a' | 'b' | 'c'];
    const { rows } = source({ active: column, direction, clubText });
    const found = await rows();
    // Rows with equal keys may come in any order: compare only the keys that differ.
    if (column === 'tags') expect(found[0]).toBe('a');
    else expect(found).toEqual(order);
  });
});

describe('player table columns', () => {
  const all = { usePlayerRating: true, useMemberStatus: true, useExternalDatabase: true };
  it.each([
    { name: 'nothing switched on', settings: {}, shown: ['player', 'comment', 'tags'] },
    { name: 'every flag', settings: all, shown: ['player', 'rating', 'member', 'club', 'comment', 'tags'] },
    { name: 'a choice of no optional column', settings: { ...all, tableColumns: [] }, shown: ['player'] },
    { name: 'a choice naming a column no longer allowed', settings: { useMemberStatus: true, tableColumns: ['tags', 'rating', 'member'] }, shown: ['player', 'tags', 'member'] },
  ])('$name shows $shown', ({ settings, shown }) => {
    expect(activatedTableColumns(settings)).toEqual(shown);
  });

});
