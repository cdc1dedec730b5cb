import { CommandItem, PlayerNameItem, type SearchItem } from './search-item';
import { buildSearchRows } from './search-rows';
import { createSearchSource, excludeFromSource, limitSource, withPinnedItems, withSourceHeader } from './search-source';

const item = (id: string, text: string): SearchItem => PlayerNameItem.fromIdAndName(id, text, 'player_name');
const ids = (items: SearchItem[]) => items.map((entry) => entry.id);

const players = Array.from({ length: 25 }, (_, i) => item(`p${i}`, `Player ${i}`));

describe('createSearchSource', () => {
  const source = createSearchSource({ id: 'players', items: players, header: 'Players' });

  it('answers at most 20 items, the first ones for the empty query', () => {
    expect(ids(source.search('player').items)).toHaveLength(20);
    expect(ids(source.search('').items)).toEqual(ids(players.slice(0, 20)));
    expect(source.search('').header).toBe('Players');
  });

  it('answers a query of blanks with nothing', () => {
    expect(source.search('  ').items).toEqual([]);
  });

  it('excludes after the limit, so fewer items show although more would match', () => {
    const shown = new Set(ids(source.search('player').items));
    const excluded = excludeFromSource(source, shown);
    expect(excluded.search('player').items).toEqual([]);
    expect(buildSearchRows([excluded], 'player')).toEqual([]);
    expect(excludeFromSource(source, new Set())).toBe(source);
  });

  it('relabels and cuts every answer, keeping the id', () => {
    const decorated = limitSource(withSourceHeader(source, 'Others'), 3);
    expect(decorated.id).toBe('players');
    expect(decorated.search('').header).toBe('Others');
    expect(ids(decorated.search('').items)).toEqual(['p0', 'p1', 'p2']);
  });
});

describe('withPinnedItems', () => {
  const always = CommandItem.fromData('always', 'add', 'Always', '');
  const queryOnly = CommandItem.fromData('query', 'add', 'Query', '');
  const emptyOnly = CommandItem.fromData('empty', 'add', 'Empty', '');
  const source = withPinnedItems(createSearchSource({ id: 's', items: [item('a', 'Anna')], header: 'H' }), {
    prefix: [{ item: emptyOnly, visibility: 'empty-query-only' }, { item: always, visibility: 'always' }],
    suffix: [{ item: queryOnly, visibility: 'query-only' }],
  });

  it.each([
    ['', ['empty', 'always', 'a']],
    ['ann', ['always', 'a', 'query']],
    [' ', ['always', 'query']],
  ])('for %j lists %j', (query, expected) => {
    expect(ids(source.search(query).items)).toEqual(expected);
    expect(source.search(query).header).toBe('H');
  });
});

describe('buildSearchRows', () => {
  it('gives headers only to sources with items and lets the first row of an id win', () => {
    const first = createSearchSource({ id: 'a', items: [item('1', 'One'), item('1', 'One again')], header: 'A' });
    const empty = createSearchSource({ id: 'e', items: [], header: 'E' });
    const again = createSearchSource({ id: 'a', items: [item('1', 'One'), item('2', 'Two')] });
    const rows = buildSearchRows([first, empty, again], '');
    expect(rows.map((row) => row.rowId)).toEqual(['h:a', 'i:a:1', 'i:a:2']);
  });
});
