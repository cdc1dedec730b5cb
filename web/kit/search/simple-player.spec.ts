import { hashString } from '../../store/records/object-hash';
import { SimplePlayer } from './simple-player';

describe('SimplePlayer placeholders', () => {
  it('fromNull stands in for a deleted record under a fresh id', () => {
    const [a, b] = [SimplePlayer.fromNull(), SimplePlayer.fromNull()];
    expect(a).toEqual({ _id: expect.stringMatching(/^pel:[a-z0-9]{13}$/i), firstName: '<deleted>', lastName: '<deleted>', categories: [], type: 'player_name' });
    expect(a._id).not.toBe(b._id);
  });

  it.each([
    ['an id given', 'p-7', 'Anna', 'Haas', 'p-7'],
    ['no id', undefined, 'Anna', 'Haas', hashString('Anna Haas')],
    ['no id, blanks kept', null, ' Anna', 'Haas ', hashString(' Anna Haas ')],
    ['no id, beyond Latin-1', undefined, 'Zoë', 'Šimek', hashString('Zoë Šimek')],
  ])('fromFromName with %s', (_case, id, firstName, lastName, expectedId) => {
    expect(SimplePlayer.fromFromName(id, firstName, lastName)).toEqual({ _id: expectedId, firstName, lastName, categories: [], type: 'player_name' });
  });

  it('fromFromName ids are stable and differ by name', () => {
    expect(SimplePlayer.fromFromName(undefined, 'Anna', 'Haas')._id).toMatch(/^[0-9a-f]{40}$/);
    expect(SimplePlayer.fromFromName(undefined, 'Anna', 'Haas')._id).not.toBe(SimplePlayer.fromFromName(undefined, 'Anna', 'Hass')._id);
  });
});
