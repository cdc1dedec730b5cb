// Makes writes of the in-memory indexed database fail on demand, for tests of what a failed save leaves behind.

export type WriteFilter = (value: unknown) => boolean;

/**
 * Every `put` of a record for which `fails` answers true throws, as a full disk would; the database
 * transaction it belongs to is aborted. Gives back the function that ends it.
 */
export function failWrites(fails: WriteFilter): () => void {
  const prototype = globalThis.IDBObjectStore.prototype;
  const put = prototype.put;
  prototype.put = function (this: IDBObjectStore, value: unknown, key?: IDBValidKey) {
    if (fails(value)) throw new DOMException('Write failed on purpose', 'QuotaExceededError');
    return put.call(this, value, key);
  };
  return () => {
    prototype.put = put;
  };
}

/** Fails the writes of records whose `number` is in the set, as long as the set holds it. */
export function failNumbers(numbers: Set<number>): () => void {
  return failWrites((value) => {
    const number = (value as { number?: unknown } | null)?.number;
    return typeof number === 'number' && numbers.has(number);
  });
}
