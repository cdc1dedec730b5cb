import { reviewLists, type UnknownPlayersList } from './unknown-player';

const base = { disciplineName: 'Singles', disciplineShortName: 'S', lastStageName: 'A', lastStageResult: 1 };
const list = (id: string, date: string, players: UnknownPlayersList['players']): UnknownPlayersList => ({
  _id: `petanque-unknown-players-${id}`,
  tournamentId: id,
  tournamentName: id,
  tournamentDate: date,
  players,
});

describe('reviewLists', () => {
  it('sorts newest first, drops local and already linked database players for purging, keeps name-only players', () => {
    const lists = [
      list('old', '2026-01-01T10:00:00Z', [{ ...base, _id: 'n1', name: 'Jan Berg' }]),
      list('undated', '', [{ ...base, _id: 'n2', name: 'Eva' }]),
      list('new', '2026-03-01T10:00:00Z', [
        { ...base, _id: 'w1', firstName: 'A', lastName: 'B', source: 'playerdb-petanque-wlmca' },
        { ...base, _id: 'w2', firstName: 'C', lastName: 'D', source: 'playerdb-petanque-wlmca' },
        { ...base, _id: 'l1', firstName: 'E', lastName: 'F', source: 'local' },
      ]),
      list('all-known', '2026-02-01T10:00:00Z', [{ ...base, _id: 'w1', firstName: 'A', lastName: 'B', source: 'playerdb-petanque-wlmca' }]),
    ];
    const { shown, purge } = reviewLists(lists, { isLinked: (ref) => ref._id === 'w1', isMade: () => false });
    expect(shown.map((entry) => entry.tournamentId)).toEqual(['new', 'old', 'undated']);
    expect(shown[0]!.players.map((player) => player._id)).toEqual(['w2']);
    expect(purge).toEqual([
      { documentId: 'petanque-unknown-players-new', playerId: 'w1' },
      { documentId: 'petanque-unknown-players-new', playerId: 'l1' },
      { documentId: 'petanque-unknown-players-all-known', playerId: 'w1' },
    ]);
  });
});
