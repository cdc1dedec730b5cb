import { openUserStore } from '../../sync/testing/memory-pouch';
import { UnknownPlayerService } from './unknown-player.service';

describe('UnknownPlayerService', () => {
  it('opening the review purges players already linked from the stored list and keeps the rest', async () => {
    const { store, signIn } = openUserStore();
    signIn();
    const base = { disciplineName: 'Singles', disciplineShortName: 'S', lastStageName: '', lastStageResult: -1 };
    await store.saveUnknownPlayers({
      _id: 'petanque-unknown-players-t1',
      tournamentId: 't1',
      tournamentName: 'Spring Cup',
      tournamentDate: '2026-04-01T09:00:00.000Z',
      players: [
        { ...base, _id: 'w1', firstName: 'Ada', lastName: 'B', source: 'playerdb-petanque-wlmca' },
        { ...base, _id: 'n1', name: 'Jan Berg' },
      ],
    });
    const service = new UnknownPlayerService(store);
    const shown = await service.openReview({ isLinked: (ref) => ref._id === 'w1', hasPlayer: () => false });
    expect(shown.map((list) => list.players.map((player) => player._id))).toEqual([['n1']]);
    const [stored] = await service.getUnknownPlayers();
    expect(stored!.players.map((player) => player._id)).toEqual(['n1']);

    await service.deletePlayer('petanque-unknown-players-t1', 'n1');
    expect(await service.getUnknownPlayers()).toEqual([]);
    await store.close();
  });
});
