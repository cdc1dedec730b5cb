type BulkCallback = (error: unknown, results?: unknown[]) => void;
type BulkWrite = (request: { docs: unknown[] }, options: Record<string, unknown>, callback: BulkCallback) => void;

interface Database {
  _bulkDocs: BulkWrite;
}

interface Adapter {
  (this: Database, options: unknown, callback: (error?: unknown) => void): void;
  valid(): boolean;
  use_prefix?: boolean;
}

interface PendingWrite {
  request: { docs: unknown[] };
  options: Record<string, unknown>;
  callback: BulkCallback;
}

/** An ordinary write of new revisions with no options of its own: one that may share a batch. */
const isPlain = (options: Record<string, unknown>) =>
  options['new_edits'] === true && Object.entries(options).every(([key, value]) => key === 'new_edits' || value === undefined);

/**
 * The database writes one batch at a time, each with its own reads and LevelDB batch. Plain writes that
 * arrive while one is under way wait and then go together as one batch, with each caller answered its
 * own results. The first write never waits. A batch refused as a whole (one document is malformed, and
 * nothing was stored) is written again call by call, so that each caller gets its own answer.
 */
export function coalesceWrites(database: Database): void {
  const write = database._bulkDocs.bind(database);
  let waiting: PendingWrite[] = [];
  let writing = false;

  const finished = () => {
    writing = false;
    flush();
  };
  const one = ({ request, options, callback }: PendingWrite, done: () => void) =>
    write(request, options, (error, results) => {
      callback(error, results);
      done();
    });
  const flush = () => {
    if (writing || waiting.length === 0) return;
    const batch = waiting;
    waiting = [];
    writing = true;
    if (batch.length === 1) return one(batch[0], finished);
    write({ docs: batch.flatMap((pending) => pending.request.docs) }, batch[0].options, (error, results = []) => {
      if (error) {
        let left = batch.length;
        for (const pending of batch) one(pending, () => --left === 0 && finished());
        return;
      }
      let offset = 0;
      for (const pending of batch) pending.callback(null, results.slice(offset, (offset += pending.request.docs.length)));
      finished();
    });
  };

  database._bulkDocs = (request, options, callback) => {
    if (!isPlain(options)) return write(request, options, callback);
    waiting.push({ request, options, callback });
    flush();
  };
}

export interface PouchAdapters {
  adapters: Record<string, Adapter>;
  adapter(id: string, adapter: Adapter): void;
}

const COALESCING = Symbol('coalescing writes');

/** Makes every LevelDB database PouchDB opens from now on write through `coalesceWrites` (once per process). */
export function coalesceLevelDbWrites(pouch: PouchAdapters): void {
  const adapter = pouch.adapters['leveldb'];
  if (!adapter || COALESCING in adapter) return;
  const wrapped = function (this: Database, options: unknown, callback: (error?: unknown) => void) {
    adapter.call(this, options, callback);
    // The adapter sets its methods up at once; opening the files goes on in the background.
    coalesceWrites(this);
  } as Adapter;
  wrapped.valid = () => adapter.valid();
  if ('use_prefix' in adapter) wrapped.use_prefix = adapter.use_prefix;
  pouch.adapter('leveldb', Object.assign(wrapped, { [COALESCING]: true }));
}
