import { ChangeFeed, Repository } from './change-feed';
import type { RecordCollection } from './record-collection';

/** A repository of records keyed by `_id` whose feed announces the ids. */
export abstract class IdRecordRepo<T extends { _id: string }> extends Repository<string> {
  protected abstract readonly records: RecordCollection<T>;
  protected abstract override readonly feed: ChangeFeed<string>;
  /** The error text of an update of a missing record. */
  protected abstract notFoundMessage(id: string): string;

  add(record: T): void {
    const stored = this.records.insert(record);
    // The list of touched records is built only for a feed that emits (a bulk load has them off).
    if (this.feed.enabled) this.feed.send(record._id, [stored]);
  }

  addAll(records: T[]): void {
    for (const record of records) this.add(record);
  }

  update(id: string, partial: object): T {
    const stored = this.records.byKey(id);
    if (!stored) throw new Error(this.notFoundMessage(id));
    const merged = this.records.merge(stored, partial);
    if (this.feed.enabled) this.feed.send(id, [stored, merged]);
    return merged;
  }

  /** Removes the record when it is stored. */
  protected removeStored(id: string): T | undefined {
    const stored = this.records.byKey(id);
    if (!stored) return undefined;
    this.records.remove(stored);
    this.feed.send(id, [stored]);
    return stored;
  }

  findById(id: string): T | undefined {
    return this.records.byKey(id);
  }

  override clear(): void {
    this.records.clear();
  }

  override notifyAllChanged(): void {
    this.feed.sendAll(this.records.all().map((r) => r._id));
  }
}
