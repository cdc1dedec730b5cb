import { MEMORY_ADAPTER, uniqueDatabaseName } from '../testing/memory-pouch';
import { PelDatabasePouch } from './pel-database-pouch';

function openDatabase(): PelDatabasePouch {
  return new PelDatabasePouch(uniqueDatabaseName('pel-test'), { adapter: MEMORY_ADAPTER });
}

/** Lets another writer store a revision between each of the first `times` reads and writes of upsert. */
function interleaveWrites(database: PelDatabasePouch, times: number): void {
  const put = database.pouch.put.bind(database.pouch);
  let interleaved = 0;
  vi.spyOn(database.pouch, 'put').mockImplementation(async (document: any) => {
    if (interleaved < times) {
      interleaved++;
      const current = await database.pouch.get(document._id).catch(() => undefined);
      await put({ _id: document._id, ...(current ? { _rev: current._rev } : {}), writer: `other-${interleaved}` });
    }
    return put(document);
  });
}

describe('PelDatabasePouch', () => {
  it('upsert writes a new document and then overwrites it without the caller knowing the revision', async () => {
    const database = openDatabase();
    await database.upsert('doc', { value: 1 });
    await database.upsert('doc', { value: 2 });
    const stored = await database.pouch.get<{ value: number }>('doc');
    expect(stored.value).toBe(2);
    expect(stored._rev.startsWith('2-')).toBe(true);
  });

  it.each([
    { conflicts: 1, outcome: 'wins' },
    { conflicts: 3, outcome: 'wins' },
    { conflicts: 4, outcome: 'fails' },
  ])('upsert against $conflicts competing writes $outcome', async ({ conflicts, outcome }) => {
    const database = openDatabase();
    await database.upsert('doc', { writer: 'first' });
    interleaveWrites(database, conflicts);
    const write = database.upsert('doc', { writer: 'last' });
    if (outcome === 'wins') {
      await write;
      expect((await database.pouch.get<{ writer: string }>('doc')).writer).toBe('last');
      expect(database.pouch.put).toHaveBeenCalledTimes(conflicts + 1);
    } else {
      await expect(write).rejects.toMatchObject({ status: 409 });
      expect((await database.pouch.get<{ writer: string }>('doc')).writer).toBe('other-4');
    }
  });

  it('allDocsWithPrefix returns exactly the documents whose ids begin with the prefix, in id order', async () => {
    const database = openDatabase();
    for (const id of ['player-B', 'player-A', 'playerX', 'pel-user-settings', 'player-\u00e9', 'q']) {
      await database.upsert(id, { id });
    }
    const found = await database.allDocsWithPrefix<{ id: string }>('player-');
    expect(found.map((document) => document._id)).toEqual(['player-A', 'player-B', 'player-\u00e9']);
  });

  it('update applies its change again onto a write that came first, so both are kept', async () => {
    const database = openDatabase();
    await database.upsert('settings', { theme: 'dark', language: 'de' });
    interleaveWrites(database, 1);
    await database.update('settings', (current) => ({ ...current, theme: 'light' }));
    const { _id, _rev, ...stored } = await database.pouch.get('settings');
    expect(stored).toEqual({ writer: 'other-1', theme: 'light' });
    expect(database.pouch.put).toHaveBeenCalledTimes(2);
  });

  it('allDocsWithPrefix reports conflicting revisions only when asked', async () => {
    const database = openDatabase();
    await database.pouch.bulkDocs(
      [
        { _id: 'player-1', _rev: '1-a', name: 'a' },
        { _id: 'player-1', _rev: '1-b', name: 'b' },
      ],
      { new_edits: false },
    );
    const [plain] = await database.allDocsWithPrefix('player-');
    const [withConflicts] = await database.allDocsWithPrefix('player-', { conflicts: true });
    expect(plain?._conflicts).toBeUndefined();
    expect(withConflicts?._conflicts).toEqual(['1-a']);
  });

  it('removeById removes a document and ignores one that does not exist', async () => {
    const database = openDatabase();
    await database.upsert('doc', { value: 1 });
    await database.removeById('doc');
    await database.removeById('missing');
    await expect(database.pouch.get('doc')).rejects.toMatchObject({ status: 404 });
  });

  it.each([
    { name: 'ab', hex: '6162' },
    { name: '\n', hex: 'a' },
    { name: 'a\u0001b', hex: '61162' },
    { name: 'e4c1b1d2-0000', hex: '65346331623164322d30303030' },
  ])('convertUserNameToHex($name) is $hex', ({ name, hex }) => {
    expect(PelDatabasePouch.convertUserNameToHex(name)).toBe(hex);
  });

  it.each([
    { value: { status: 404, name: 'not_found' }, expected: true },
    { value: { status: 0 }, expected: false },
    { value: new Error('plain'), expected: false },
    { value: null, expected: false },
  ])('isPouchDBError($value) is $expected', ({ value, expected }) => {
    expect(PelDatabasePouch.isPouchDBError(value)).toBe(expected);
  });
});
