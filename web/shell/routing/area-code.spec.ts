import { startArea, startAreas } from './area-code';

describe('the area a first address opens', () => {
  it.each([
    ['/', 'list'],
    ['/list', 'list'],
    ['/login', 'login'],
    ['//player-db/settings', 'player-db'],
    ['/display/partner/t1', 'display'],
    ['/pel-components', 'pel-components'],
    ['/pel:cup-1/setup', 'tournament'],
    // Names of every object's members are tournament ids like any other.
    ['/toString', 'tournament'],
    ['/constructor', 'tournament'],
    ['/not-main-tab', undefined],
  ])('%s opens %s', (path, area) => {
    expect(startArea(path)).toBe(area);
  });
});

describe('the areas whose code a first page asks for', () => {
  it.each([
    ['/', { userStored: true }, ['list']],
    ['/', { userStored: false }, ['list', 'login']],
    ['/pel:cup-1', { userStored: false }, ['tournament', 'login']],
    ['/login', { userStored: false }, ['login']],
    ['/display/t1', { userStored: false }, ['display']],
    ['/not-main-tab', { userStored: false }, []],
  ])('%s with %o asks for %o', (path, stored, areas) => {
    expect(startAreas(path, stored)).toEqual(areas);
  });
});
