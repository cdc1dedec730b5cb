import { LocalDBPlayer } from '../records/local-db-player';
import { localPlayerDb, player } from '../testing/player-db-test-bed';

type Bed = Awaited<ReturnType<typeof localPlayerDb>>;
const beds: Bed[] = [];
afterEach(async () => {
  await Promise.all(beds.splice(0).map((bed) => bed.close()));
});
async function open(options?: { setUp?: boolean }) {
  const bed = await localPlayerDb(options);
  beds.push(bed);
  return bed;
}

const ref = (source: string, id: string) => ({ source, _id: id });

describe('LocalPlayerDbService', () => {
  it('new ids are long, prefixed for the sport and unused', async () => {
    const { local } = await open();
    const id = await local.generatePlayerId();
    expect(id).toMatch(/^petanque-player-[0-9A-Z]{16}$/);
  });

  it('addPlayerIfNew returns the player already linked by its second reference and saves nothing', async () => {
    const { local, store } = await open();
    const linked = player('petanque-player-A', { lastName: 'Linked', refs: [ref('playerdb-petanque-wlmca', 'w2')] });
    await local.addPlayer(linked);
    const candidate = player('petanque-player-B', { refs: [ref('playerdb-petanque-wlmca', 'w1'), ref('playerdb-petanque-wlmca', 'w2')] });
    expect((await local.addPlayerIfNew(candidate))._id).toBe('petanque-player-A');
    await vi.waitFor(async () => expect((await store.getPlayers()).map((stored) => stored._id)).toEqual(['petanque-player-A']));
  });

  it('after a rebuild, two players linking one record: the smaller id is found; a deleted player is gone at once', async () => {
    const { local, store } = await open();
    const shared = ref('playerdb-petanque-wlmca', 'w1');
    await local.addPlayer(player('petanque-player-B', { lastName: 'B', refs: [shared] }));
    await local.addPlayer(player('petanque-player-A', { lastName: 'A', refs: [shared] }));
    await vi.waitFor(() => expect(store.players()).toHaveLength(2));
    await vi.waitFor(() => expect(local.getPlayerByRef(shared)?._id).toBe('petanque-player-A'));
    await local.deletePlayer('petanque-player-A');
    await local.deletePlayer('petanque-player-B');
    expect(local.getPlayerByRef(shared)).toBeUndefined();
    expect(local.getPlayer('petanque-player-A')).toBeUndefined();
  });

  it('unlinking one reference keeps a reference to another database with the same record id', async () => {
    const { local } = await open();
    await local.addPlayer(player('petanque-player-A', { lastName: 'A', refs: [ref('db-one', 'x'), ref('db-two', 'x')] }));
    const refs = LocalDBPlayer.unlinkRef(local.getPlayer('petanque-player-A')!.refs, ref('db-one', 'x'));
    await local.updatePlayer('petanque-player-A', { refs });
    expect(local.getPlayerByRef(ref('db-one', 'x'))).toBeUndefined();
    expect(local.getPlayerByRef(ref('db-two', 'x'))?._id).toBe('petanque-player-A');
  });

  it('clearing fields in an update removes them from the stored record', async () => {
    const { local, store } = await open();
    await local.addPlayer(player('petanque-player-A', { firstName: 'Ada', lastName: 'Lovelace', nickName: 'Countess', rating: 4, member: true, comment: 'keen' }));
    await local.updatePlayer('petanque-player-A', { nickName: undefined, rating: undefined, member: undefined, comment: undefined });
    await vi.waitFor(async () => {
      const [stored] = await store.getPlayers();
      expect(stored).toMatchObject({ firstName: 'Ada', lastName: 'Lovelace' });
      expect(stored).not.toHaveProperty('nickName');
      expect(stored).not.toHaveProperty('rating');
      expect(stored).not.toHaveProperty('member');
      expect(stored).not.toHaveProperty('comment');
    });
  });

  it('updating an unknown id fails with "Player not found" and saves nothing', async () => {
    const { local, store } = await open();
    await expect(local.updatePlayer('petanque-player-X', { lastName: 'X' })).rejects.toThrow('Player not found');
    expect(await store.getPlayers()).toEqual([]);
  });

  it('without local database settings the database is presented empty and addPlayerIfNew always saves', async () => {
    const { local, store } = await open({ setUp: false });
    await store['open']!.local.pouch.put({ _id: 'petanque-player-OLD1', lastName: 'Old', refs: [ref('db', 'r')], tags: [], categories: [], source: 'local' });
    await vi.waitFor(() => expect(store.players()).toHaveLength(1));
    expect(local.playerById.value.size).toBe(0);
    const added = player('petanque-player-NEW1', { lastName: 'New', refs: [ref('db', 'r')] });
    expect(await local.addPlayerIfNew(added)).toBe(added);
    await vi.waitFor(() => expect(store.players()).toHaveLength(2));
    expect(local.playerById.value.size).toBe(0);
  });

  it('a rebuild recounts the tags of the stored players', async () => {
    const { local, tags } = await open();
    const vip = { _id: 'pel:vip', name: 'vip', color: 'lila' };
    await local.addPlayer(player('petanque-player-A', { lastName: 'A', tags: [vip] }));
    await vi.waitFor(() => expect(tags.allTags()).toEqual([vip]));
  });

  it('a failed save opens the save-error dialog, passes the error on and leaves the map alone', async () => {
    const { local, store, saveErrors } = await open();
    vi.spyOn(store, 'savePlayer').mockRejectedValueOnce(new Error('disk full'));
    await expect(local.addPlayer(player('petanque-player-A', { lastName: 'A' }))).rejects.toThrow('disk full');
    expect(saveErrors).toHaveLength(1);
    expect(local.getPlayer('petanque-player-A')).toBeUndefined();
  });
});
