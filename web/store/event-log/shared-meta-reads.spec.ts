import type { TournamentMeta } from './tournament-meta';
import { SharedMetaReads } from './shared-meta-reads';

/** A load that counts its calls and ends when told. */
function loads() {
  const pending: { resolve: (rows: TournamentMeta[]) => void; reject: (error: Error) => void }[] = [];
  const load = () => new Promise<TournamentMeta[]>((resolve, reject) => pending.push({ resolve, reject }));
  const end = (index: number, ...ids: string[]) => pending[index]!.resolve(ids.map((_id) => ({ _id }) as TournamentMeta));
  return { load, end, fail: (index: number) => pending[index]!.reject(new Error('read failed')), count: () => pending.length };
}

const ids = (rows: TournamentMeta[]) => rows.map((row) => row._id);
const settled = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('SharedMetaReads', () => {
  it('lets callers that ask while a read runs share it, each with an array of its own, and reads anew after it', async () => {
    const reads = new SharedMetaReads();
    const database = {};
    const { load, end, count } = loads();
    const first = reads.read(database, load);
    const second = reads.read(database, load);
    end(0, 'a', 'b');
    const [one, two] = await Promise.all([first, second]);
    expect([ids(one), ids(two), count()]).toEqual([['a', 'b'], ['a', 'b'], 1]);
    one.reverse();
    expect(ids(two)).toEqual(['a', 'b']);

    const third = reads.read(database, load);
    end(1, 'c');
    expect([ids(await third), count()]).toEqual([['c'], 2]);
  });

  it.each([
    { case: 'nobody joined it: the first caller after it gets it, the next reads anew', joined: false, firstLoads: 1 },
    { case: 'a caller joined it: the next caller reads anew', joined: true, firstLoads: 2 },
  ])('a read ahead that ended, when $case', async ({ joined, firstLoads }) => {
    const reads = new SharedMetaReads();
    const database = {};
    const { load, end, count } = loads();
    void reads.readAhead(database, load);
    if (joined) void reads.read(database, load);
    end(0, 'early');
    await settled();
    const first = reads.read(database, load);
    if (firstLoads === 2) end(1, 'fresh');
    expect([ids(await first), count()]).toEqual([firstLoads === 1 ? ['early'] : ['fresh'], firstLoads]);
    const next = reads.read(database, load);
    end(firstLoads, 'next');
    expect(ids(await next)).toEqual(['next']);
  });

  it('reads anew after a change of a row, for another database and after a failed read, whose callers get its error', async () => {
    const reads = new SharedMetaReads();
    const database = {};
    const { load, end, fail, count } = loads();
    void reads.readAhead(database, load);
    reads.forget();
    const afterChange = reads.read(database, load);
    const otherDatabase = reads.read({}, load);
    expect(count()).toBe(3);
    end(1, 'changed');
    end(2, 'other');
    expect([ids(await afterChange), ids(await otherDatabase)]).toEqual([['changed'], ['other']]);

    void reads.readAhead(database, load).catch(() => undefined);
    const joined = reads.read(database, load);
    fail(3);
    await expect(joined).rejects.toThrow('read failed');
    const retry = reads.read(database, load);
    end(4, 'retried');
    expect(ids(await retry)).toEqual(['retried']);
  });
});
