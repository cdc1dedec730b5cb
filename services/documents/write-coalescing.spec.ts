import { createRequire } from 'node:module';
import { join } from 'node:path';
import { newDataDir } from '../testing/service-process.js';
import { coalesceWrites } from './write-coalescing.js';

const require = createRequire(import.meta.url);
type Result = { ok?: boolean; id?: string; rev?: string; status?: number };
type Database = {
  put(doc: object): Promise<Result>;
  get(id: string): Promise<Record<string, unknown>>;
  info(): Promise<unknown>;
  _bulkDocs: Parameters<typeof coalesceWrites>[0]['_bulkDocs'];
};
const PouchDB = require('pouchdb-node') as new (name: string) => Database;

describe('coalesced writes', () => {
  const open = async () => {
    const db = new PouchDB(join(newDataDir(), 'db'));
    await db.info();
    const calls: number[] = [];
    const write = db._bulkDocs.bind(db);
    db._bulkDocs = (request, options, callback) => {
      calls.push(request.docs.length);
      write(request, options, callback);
    };
    coalesceWrites(db);
    return { db, calls };
  };

  it('writes what arrives meanwhile in one batch and answers every writer its own result', async () => {
    const { db, calls } = await open();
    const first = await db.put({ _id: 'p0', n: 0 });
    const writes = await Promise.allSettled([
      ...Array.from({ length: 20 }, (_, index) => db.put({ _id: `p${index + 1}`, n: index + 1 })),
      db.put({ _id: 'p0', n: 'stale' }),
      db.put({ _id: 'p0', _rev: first.rev, n: 'next' }),
    ]);
    expect(calls.length).toBeLessThan(10);
    expect(writes.slice(0, 20).map((write) => write.status === 'fulfilled' && write.value.id)).toEqual(Array.from({ length: 20 }, (_, index) => `p${index + 1}`));
    expect(writes[20]).toMatchObject({ status: 'rejected', reason: { status: 409 } });
    expect(writes[21]).toMatchObject({ status: 'fulfilled', value: { ok: true, id: 'p0' } });
    expect(await db.get('p0')).toMatchObject({ n: 'next' });
  });

  it('answers a malformed document alone, without failing the writes batched with it', async () => {
    const { db } = await open();
    await db.put({ _id: 'warm-up' });
    const writes = await Promise.allSettled([db.put({ _id: 'a' }), db.put({ _id: 'b', _bad: 1 }), db.put({ _id: 'c' })]);
    expect(writes.map((write) => write.status)).toEqual(['fulfilled', 'rejected', 'fulfilled']);
    expect(await db.get('c')).toMatchObject({ _id: 'c' });
  });
});
