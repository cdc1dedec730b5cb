import { createSearchIndex, encodeSearchText } from './search-index';

const names = ['Anna Müller', 'Hans Muller', 'Karl Straße', 'Jean-Pierre Dupont', 'Bob Allan', 'Mu Anna', 'Łukasz Œuvre'];
const index = createSearchIndex(names.map((name, i) => ({ id: String(i), text: name, value: name })));

describe('encodeSearchText', () => {
  it('lower-cases, folds Latin accents and splits at punctuation, symbols and blanks', () => {
    expect(encodeSearchText('ẞÄrger,  Þór-Ñu+Æon 12ab\t')).toEqual(['ssarger', 'thor', 'nu', 'aeon', '12ab']);
  });

  it('leaves other letters unfolded and yields no words for blanks', () => {
    expect(encodeSearchText('Łukasz Œuvre')).toEqual(['łukasz', 'œuvre']);
    expect(encodeSearchText('   ')).toEqual([]);
  });
});

describe('createSearchIndex', () => {
  it.each([
    ['müller', ['Anna Müller', 'Hans Muller']],
    ['MULLER', ['Anna Müller', 'Hans Muller']],
    ['strasse', ['Karl Straße']],
    ['jean', ['Jean-Pierre Dupont']],
    ['pierre', ['Jean-Pierre Dupont']],
    ['ierre', []],
    ['anna xyz', []],
    ['   ', []],
    ['łuk', ['Łukasz Œuvre']],
  ])('%j finds %j', (query, expected) => {
    expect(index.search(query)).toEqual(expected);
  });

  it('needs every query word to begin some word and ranks earlier matching words first', () => {
    expect(index.search('an mu')).toEqual(expect.arrayContaining(['Anna Müller', 'Mu Anna']));
    expect(index.search('an mu')).toHaveLength(2);
    expect(index.search('mu')).toEqual(['Mu Anna', 'Anna Müller', 'Hans Muller']);
  });

  it('cuts hits and the full list at the limit', () => {
    expect(index.search('a', { limit: 2 })).toHaveLength(2);
    expect(index.all({ limit: 3 })).toEqual(names.slice(0, 3));
    expect(index.all()).toEqual(names);
  });

  it('keeps the last entry of a shared id, indexed once', () => {
    const shared = createSearchIndex([
      { id: 'x', text: 'Alpha', value: 1 },
      { id: 'x', text: 'Beta', value: 2 },
    ]);
    expect(shared.size).toBe(1);
    expect(shared.search('alpha')).toEqual([]);
    expect(shared.search('beta')).toEqual([2]);
  });
});
