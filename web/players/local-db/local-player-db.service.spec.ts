import { LocalDBPlayer } from '../records/local-db-player';
import type { LocalPlayerDbService } from './local-player-db.service';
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

  /** The stored player as the database holds it now. */
  const stored = async (bed: Bed, id: string) => bed.store['open']!.local.pouch.get<Record<string, unknown>>(id);

  /** From now on no read of the players answers: the presented players stay as they were last read. */
  const holdPlayerReads = (bed: Bed) => vi.spyOn(bed.store['open']!.players, 'getPlayers').mockReturnValue(new Promise(() => undefined));

  it.each([
    {
      name: 'two edits saved at once (a rating and a cleared nickname) are both kept',
      race: async ({ local }: Bed) => {
        await Promise.all([local.updatePlayer('petanque-player-A', { rating: 5 }), local.updatePlayer('petanque-player-A', { nickName: undefined })]);
      },
    },
    {
      name: 'an edit on a copy older than the stored player changes only its own field',
      race: async (bed: Bed) => {
        holdPlayerReads(bed);
        await bed.store['open']!.local.update('petanque-player-A', (current) => ({ ...current, rating: 5 }));
        await bed.local.updatePlayer('petanque-player-A', { nickName: undefined });
      },
    },
    {
      name: 'federation names taken over on an older copy keep the edits stored since',
      race: async (bed: Bed) => {
        holdPlayerReads(bed);
        await bed.store['open']!.local.update('petanque-player-A', ({ nickName: _cleared, ...current } = {}) => ({ ...current, rating: 5 }));
        await bed.local.applyExternalUpdates([{ _id: 'petanque-player-A', patch: { lastName: 'Lovelace' } }]);
      },
    },
  ])('$name', async ({ race }) => {
    const bed = await open();
    await bed.local.addPlayer(player('petanque-player-A', { firstName: 'Ada', lastName: 'Byron', nickName: 'Countess', rating: 1 }));
    await vi.waitFor(() => expect(bed.local.getPlayer('petanque-player-A')?._rev).toBeDefined());
    await race(bed);
    const record = await stored(bed, 'petanque-player-A');
    expect(record).toMatchObject({ firstName: 'Ada', rating: 5, type: 'player' });
    expect(record).not.toHaveProperty('nickName');
  });

  it('the edit dialog\'s Save keeps a rating stored after the dialog opened: only the fields changed in the dialog are written', async () => {
    const bed = await open();
    const { local } = bed;
    await local.addPlayer(player('petanque-player-A', { firstName: 'Ada', lastName: 'Lovelace', nickName: 'Countess', rating: 1 }));
    const opened = local.getPlayer('petanque-player-A')!;
    await local.updatePlayer('petanque-player-A', { rating: 5 });
    const { nickName: _cleared, ...edited } = { ...opened, comment: 'keen' };
    const saved = await local.saveEdit(edited, { editedFrom: opened });
    expect(saved).toMatchObject({ rating: 5, comment: 'keen' });
    expect(saved).not.toHaveProperty('nickName');
    const record = await stored(bed, 'petanque-player-A');
    expect(record).toMatchObject({ rating: 5, comment: 'keen' });
    expect(record).not.toHaveProperty('nickName');
  });

  it.each([
    { name: 'an edited player is drawn as saved', after: (local: LocalPlayerDbService) => local.updatePlayer('petanque-player-A', { nickName: 'Lady' }), shown: { nickName: 'Lady' } },
    { name: 'a deleted player stays gone', after: (local: LocalPlayerDbService) => local.deletePlayer('petanque-player-A'), shown: undefined },
  ])('a rebuild from players read before the write (a settings change meanwhile): $name', async ({ after, shown }) => {
    const bed = await open();
    const { local, store } = bed;
    await local.addPlayer(player('petanque-player-A', { firstName: 'Ada', nickName: 'Countess' }));
    await vi.waitFor(() => expect(store.players()).toHaveLength(1));
    holdPlayerReads(bed);
    await after(local);
    await store.updateUserSettings((settings) => ({ ...settings, theme: 'dark' }));
    await vi.waitFor(() => expect(store.userSettings().theme).toBe('dark'));
    const drawn = local.getPlayer('petanque-player-A');
    if (shown) expect(drawn).toMatchObject({ firstName: 'Ada', ...shown });
    else expect(drawn).toBeUndefined();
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
