import { BehaviorSubject } from 'rxjs';

import { EDITION_DISPLAY_CONFIG, MEMORY_ADAPTER, MemoryDocumentServer, openUserStore as openStore, uniqueDatabaseName } from '../testing/memory-pouch';
import { PelDatabasePouch } from './pel-database-pouch';
import { UserDBService } from './user-db.service';
import { UserSettings } from './user-settings';


/** Waits for asynchronous work (indexed database, replication) with room for a busy machine. */
const eventually = <T>(check: () => T | Promise<T>) => vi.waitFor(check, { timeout: 10_000, interval: 20 });

const stores: UserDBService[] = [];
afterEach(async () => {
  await Promise.all(stores.splice(0).map((store) => store.close()));
});

function track<T extends { store: UserDBService }>(opened: T): T {
  stores.push(opened.store);
  return opened;
}

describe('UserDBService', () => {
  it('opens the local database under the user id and replicates with the hexadecimal server database', async () => {
    const { store, server, signIn } = track(openStore({ userId: 'ab' }));
    signIn();
    expect(store.databaseName).toBe('userdb-ab');
    await store.saveUserSettings({ ...UserSettings.default(), theme: 'dark' });
    await eventually(async () =>
      expect(await server.database('userdb-6162').pouch.get('petanque-pel-user-settings')).toMatchObject({
        theme: 'dark',
        type: 'user-settings',
      }),
    );
  });

  it.each([
    { sport: 'petanque', settingsId: 'petanque-pel-user-settings' },
    { sport: 'table_soccer', settingsId: 'pel-user-settings' },
  ])('the $sport edition stores the settings under $settingsId', async ({ sport, settingsId }) => {
    const { store, signIn } = track(openStore({ sport }));
    signIn();
    await store.saveUserSettings(UserSettings.default());
    const settings = await store.getUserSettings();
    expect(settings).toEqual(UserSettings.default());
    await expect(store['open']!.local.pouch.get(settingsId)).resolves.toMatchObject({ type: 'user-settings' });
  });

  it('on a new machine the settings stay the plain default until the pull has caught up with the server', async () => {
    const server = new MemoryDocumentServer();
    const userId = uniqueDatabaseName('user');
    const remote = server.database(`userdb-${PelDatabasePouch.convertUserNameToHex(userId)}`);
    await remote.upsert('petanque-pel-user-settings', { theme: 'light', language: 'de', enabledPlayerDatabases: ['local'] });
    server.holdPull();
    const { store, signIn } = track(openStore({ server, userId }));
    signIn();
    await new Promise((resolve) => setTimeout(resolve, 50));
    // Plain defaults (a busy machine may still show them for the signed-out state), never the server's.
    expect(store.userSettings()).toMatchObject(UserSettings.default());
    expect(store.userSettingsLoaded()).toBe(false);

    server.releasePull();
    await eventually(() => expect(store.userSettingsLoaded()).toBe(true));
    expect(store.userSettings()).toMatchObject({ theme: 'light', language: 'de', enabledPlayerDatabases: ['local'] });
  });

  it('a settings change made before the first pull takes effect at once, is kept on this machine over a restart, and reaches the server copy without defaults written over it', async () => {
    const server = new MemoryDocumentServer();
    const userId = uniqueDatabaseName('user');
    const remote = server.database(`userdb-${PelDatabasePouch.convertUserNameToHex(userId)}`);
    await remote.upsert('petanque-pel-user-settings', { theme: 'light', language: 'de', enabledPlayerDatabases: ['local'] });
    server.holdPull();
    const first = track(openStore({ server, userId }));
    first.signIn();

    await first.store.updateUserSettings((settings) => ({ ...settings, theme: 'dark' }));
    expect(first.store.userSettings().theme).toBe('dark');
    await expect(first.store['open']!.local.pouch.get('petanque-pel-user-settings')).rejects.toMatchObject({ status: 404 });
    await first.store.close();

    // The program closed and started again, the server still out of reach: the choice holds.
    const again = track(openStore({ server, userId }));
    again.signIn();
    await eventually(() => expect(again.store.userSettings().theme).toBe('dark'));
    expect(again.store.userSettingsLoaded()).toBe(false);

    server.releasePull();
    await eventually(async () => {
      const onServer = await remote.pouch.get<Record<string, unknown>>('petanque-pel-user-settings', { conflicts: true });
      expect(onServer).toMatchObject({ theme: 'dark', language: 'de', enabledPlayerDatabases: ['local'] });
      expect(onServer['_conflicts']).toBeUndefined();
    });
    await eventually(() => expect(again.store.userSettings()).toMatchObject({ theme: 'dark', language: 'de' }));
    await expect(again.store['open']!.local.pouch.get('_local/pending-user-settings')).rejects.toMatchObject({ status: 404 });
  });

  it('a local copy of the settings counts as loaded at once, and later writes reach the signal through the change feed', async () => {
    const server = new MemoryDocumentServer();
    server.holdPull();
    const opened = track(openStore({ server }));
    opened.signIn();
    await opened.store.saveUserSettings({ ...UserSettings.default(), theme: 'dark' });
    await eventually(() => expect(opened.store.userSettings().theme).toBe('dark'));
    await opened.store.close();

    // The same user on the same machine again, still without the server.
    const again = track(openStore({ server, userId: opened.userId }));
    again.signIn();
    await eventually(() => expect(again.store.userSettingsLoaded()).toBe(true));
    expect(again.store.userSettings().theme).toBe('dark');
  });

  it('signing in as the user already open keeps the replication; signing out leaves no database', async () => {
    const { store, user$, userId, signIn } = track(openStore());
    signIn();
    const replication = store['replication'];
    user$.next({ _id: userId });
    expect(store['replication']).toBe(replication);
    user$.next(null);
    expect(store.databaseName).toBeUndefined();
    expect(store.userSettingsLoaded()).toBe(false);
    await store.saveUserSettings(UserSettings.default()); // skipped, no error
    await expect(store.savePlayer({ name: 'x' })).rejects.toThrow('UserDB not initialized');
  });

  it('switching to another user or signing out closes the database of the user before', async () => {
    const { store, user$, signIn } = track(openStore({ userId: 'first' }));
    signIn();
    const first = store['open']!.local;
    const closed = vi.spyOn(first, 'close');
    user$.next({ _id: 'second' });
    expect(closed).toHaveBeenCalledOnce();
    expect(store.databaseName).toBe('userdb-second');
    const second = vi.spyOn(store['open']!.local, 'close');
    user$.next(null);
    expect(second).toHaveBeenCalledOnce();
  });

  it('every request to the document server carries the current token, the service-worker bypass and no cookies', async () => {
    const requests: { url: string; authorization: string | null; credentials?: RequestCredentials }[] = [];
    const user$ = new BehaviorSubject<{ _id: string } | null>(null);
    let token = 0;
    const store = new UserDBService({
      sport: 'petanque',
      user$,
      getAccessToken: async () => `token-${++token}`,
      couchDbUrl: () => 'http://127.0.0.1:1/couch',
      defaultDisplayConfig: () => EDITION_DISPLAY_CONFIG,
      adapter: MEMORY_ADAPTER,
      fetch: async (url, options) => {
        requests.push({ url: String(url), authorization: new Headers(options?.headers).get('Authorization'), credentials: options?.credentials });
        return new Response('{"error":"not_found"}', { status: 404, headers: { 'Content-Type': 'application/json' } });
      },
    });
    stores.push(store);
    user$.next({ _id: 'ab' });
    await eventually(() => expect(requests.length).toBeGreaterThanOrEqual(2));
    const [first, second] = requests;
    expect(new URL(first!.url).pathname.startsWith('/couch/userdb-6162')).toBe(true);
    expect(new URL(first!.url).searchParams.get('ngsw-bypass')).toBe('true');
    expect(first!.authorization).toMatch(/^Bearer token-\d+$/);
    // The token is the whole credential: with cookies asked for, a browser refuses the cross-origin answer.
    expect(requests.every((request) => request.credentials === 'omit')).toBe(true);
    expect(second!.authorization).not.toBe(first!.authorization);
  });
});

describe('UserDBService players and unknown players', () => {
  it('a player without id is stored under a fresh prefixed id with sport, type and time', async () => {
    const { store, signIn } = track(openStore());
    signIn();
    const { id } = await store.savePlayer({ firstName: 'Ada' });
    expect(id).toMatch(/^petanque-player-[0-9A-Z]{16}$/);
    const [player] = await store.getPlayers();
    expect(player).toMatchObject({ _id: id, sport: 'petanque', type: 'player', firstName: 'Ada' });
    expect(Date.parse(player!.updatedAt!)).not.toBeNaN();
  });

  it('a read of the players begun before a save never draws the players as they were before it', async () => {
    const { store, signIn } = track(openStore());
    signIn();
    const { id } = await store.savePlayer({ firstName: 'Ada' });
    await eventually(() => expect(store.players().map((player) => player['firstName'])).toEqual(['Ada']));
    // The next read answers only once the save after it has been drawn.
    const players = store['open']!.players;
    const read = players.getPlayers.bind(players);
    let release!: () => void;
    const held = new Promise<void>((resolve) => (release = resolve));
    let heldRead: Promise<Awaited<ReturnType<typeof read>>> | undefined;
    vi.spyOn(players, 'getPlayers').mockImplementation(() => {
      if (heldRead) return read();
      heldRead = read().then(async (result) => (await held, result));
      return heldRead;
    });
    await store.savePlayer({ firstName: 'Bea' });
    await eventually(() => expect(heldRead).toBeDefined());
    const current = (await read()).find((player) => player._id === id)!;
    await store.savePlayer({ ...current, firstName: 'Ada Lovelace' });
    await eventually(() => expect(store.players().map((player) => player['firstName']).sort()).toEqual(['Ada Lovelace', 'Bea']));
    release();
    await heldRead;
    // The rest of the held read's way is promise steps only, all run before the next macrotask.
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(store.players().map((player) => player['firstName']).sort()).toEqual(['Ada Lovelace', 'Bea']);
  });

  it('a read begun while a save is under way, answering after it, is not drawn: the players are read again', async () => {
    const { store, signIn } = track(openStore());
    signIn();
    const { id } = await store.savePlayer({ firstName: 'Ada' });
    await eventually(() => expect(store.players().map((player) => player['firstName'])).toEqual(['Ada']));
    // Without the change feed only the store's own reads can bring the save to the list.
    store['changeFeed']!.cancel();
    const { local, players } = store['open']!;
    let landWrite!: () => void;
    const writeHeld = new Promise<void>((resolve) => (landWrite = resolve));
    const put = local.pouch.put.bind(local.pouch);
    vi.spyOn(local.pouch, 'put').mockImplementationOnce(async (document) => (await writeHeld, put(document)));
    const read = players.getPlayers.bind(players);
    let answerRead!: () => void;
    const readHeld = new Promise<void>((resolve) => (answerRead = resolve));
    let readDone = false;
    vi.spyOn(players, 'getPlayers').mockImplementationOnce(async () => {
      const before = await read();
      readDone = true;
      await readHeld;
      return before;
    });

    const saved = store.savePlayer({ ...(await read())[0]!, firstName: 'Ada Lovelace' });
    const reading = store['reloadPlayers']();
    await eventually(() => expect(readDone).toBe(true));
    landWrite();
    await saved;
    answerRead();
    await reading;
    await eventually(() => expect(store.players().map((player) => player['firstName'])).toEqual(['Ada Lovelace']));
    expect(store.players()[0]!._id).toBe(id);
  });

  /** Two edits of one player made on two devices: both grew from the same first revision. */
  const edits = (a: { rev: string; updatedAt: string }, b: { rev: string; updatedAt: string }) =>
    [a, b].map(({ rev, updatedAt }, index) => {
      const [start, hash] = rev.split('-');
      const ids = [hash!, ...Array.from({ length: Number(start) - 1 }, (_, step) => `${index}${step}`)];
      ids[ids.length - 1] = 'root';
      return { _id: 'petanque-player-AAAA', _rev: rev, _revisions: { start: Number(start), ids }, name: index === 0 ? 'a' : 'b', updatedAt };
    });

  it.each([
    { name: 'the later updatedAt wins', a: { rev: '2-a', updatedAt: '2026-01-01T01:00:00.000Z' }, b: { rev: '2-b', updatedAt: '2026-01-01T00:00:00.000Z' }, winner: 'a' },
    { name: 'equal times go to the greater revision', a: { rev: '2-a', updatedAt: '2026-01-01T00:00:00.000Z' }, b: { rev: '2-b', updatedAt: '2026-01-01T00:00:00.000Z' }, winner: 'b' },
    { name: 'revision 9 sorts after revision 10', a: { rev: '10-a', updatedAt: '2026-01-01T00:00:00.000Z' }, b: { rev: '9-b', updatedAt: '2026-01-01T00:00:00.000Z' }, winner: 'b' },
  ])('conflicting revisions of one player: $name', async ({ a, b, winner }) => {
    const { store, signIn } = track(openStore());
    signIn();
    await store['open']!.local.pouch.bulkDocs(edits(a, b), { new_edits: false });
    const players = await store.getPlayers();
    expect(players).toHaveLength(1);
    expect(players[0]).toMatchObject({ _id: 'petanque-player-AAAA', name: winner });
    expect(players[0]!._conflicts).toBeUndefined();
  });

  it('two different players created under the same id on two devices both survive the conflict', async () => {
    const { store, signIn } = track(openStore());
    signIn();
    await store['open']!.local.pouch.bulkDocs(
      [
        { _id: 'petanque-player-AAAA', _rev: '1-a', firstName: 'Ada', updatedAt: '2026-01-01T00:00:00.000Z' },
        { _id: 'petanque-player-AAAA', _rev: '1-b', firstName: 'Bert', updatedAt: '2026-01-02T00:00:00.000Z' },
      ],
      { new_edits: false },
    );
    const players = await store.getPlayers();
    expect(players.map((player) => player['firstName']).sort()).toEqual(['Ada', 'Bert']);
    expect(players.every((player) => !player._conflicts)).toBe(true);
    expect(players.map((player) => player._id)).toContain('petanque-player-AAAA');
    expect(players.find((player) => player._id !== 'petanque-player-AAAA')!._id).toMatch(/^petanque-player-[0-9A-Z]{16}$/);
  });

  it('a list read before the user is known is read anew once the user database opens, and again at sign-out', async () => {
    const first = track(openStore());
    first.signIn();
    await first.store.saveUnknownPlayers({ _id: 'petanque-unknown-players-t1', players: [{ _id: 'p1' }] });
    await first.store.close();

    // A page that reads the lists at once, before the session is restored.
    const { store, user$, signIn } = track(openStore({ userId: first.userId }));
    const counts: number[] = [];
    const read = async () => counts.push((await store.getUnknownPlayers()).length);
    await read();
    store.unknownPlayersUpdate$.subscribe(() => void read());
    signIn();
    await eventually(() => expect(counts.at(-1)).toBe(1));
    expect(counts[0]).toBe(0);
    user$.next(null);
    await eventually(() => expect(counts.at(-1)).toBe(0));
  });

  it('deleting one unknown player rewrites the list; deleting the last one removes it', async () => {
    const { store, signIn } = track(openStore());
    signIn();
    const id = 'petanque-unknown-players-t1';
    await store.saveUnknownPlayers({ _id: id, players: [{ _id: 'p1' }, { _id: 'p2' }] });
    await store.deleteSingleUnknownPlayer(id, 'p1');
    expect((await store.getUnknownPlayers())[0]).toMatchObject({ players: [{ _id: 'p2' }], type: 'unknown-players' });
    await store.deleteSingleUnknownPlayer(id, 'p2');
    expect(await store.getUnknownPlayers()).toEqual([]);
    await store.deleteSingleUnknownPlayer(id, 'p2'); // gone: not an error
  });
});
