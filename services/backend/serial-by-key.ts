/**
 * Runs work for one key one piece after another, in the order it was asked for; work for other keys runs
 * meanwhile. A piece that fails lets the next one run all the same.
 */
export class SerialByKey {
  private readonly tails = new Map<string, Promise<unknown>>();

  run<T>(key: string, work: () => Promise<T>): Promise<T> {
    const before = this.tails.get(key) ?? Promise.resolve();
    const result = before.then(work, work);
    const tail = result.catch(() => undefined);
    this.tails.set(key, tail);
    // The last piece of a key takes its entry along, so that the map holds only keys with work to do.
    void tail.then(() => {
      if (this.tails.get(key) === tail) this.tails.delete(key);
    });
    return result;
  }
}
