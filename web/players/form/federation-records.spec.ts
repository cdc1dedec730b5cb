import type { SimplePlayer } from '../../kit/search/simple-player';
import { federationOnly } from './federation-records';

const player = (id: string, firstName: string, lastName: string, source: string): SimplePlayer => ({
  _id: id, firstName, lastName, categories: [], type: 'player', source,
});

describe('the federation records offered for linking', () => {
  it.each([0, 19, 20, 60])('with %i local players of the name, the federation records of it are listed', (locals) => {
    const players = [
      ...Array.from({ length: locals }, (_, i) => player(`local-${i}`, 'Anna', `Haas ${i}`, 'local')),
      player('WLMCA-1', 'Anna', 'Haas', 'playerdb-petanque-wlmca'),
      player('WLMCA-2', 'Anna', 'Hauser', 'playerdb-petanque-wlmca'),
    ];
    const items = federationOnly(players).search('Anna').items;
    expect(items.map((item) => item.id).sort()).toEqual(['WLMCA-1', 'WLMCA-2']);
  });

  it('answers at most five records', () => {
    const players = Array.from({ length: 9 }, (_, i) => player(`WLMCA-${i}`, 'Anna', `Haas ${i}`, 'playerdb-petanque-wlmca'));
    expect(federationOnly(players).search('Anna').items).toHaveLength(5);
  });
});
