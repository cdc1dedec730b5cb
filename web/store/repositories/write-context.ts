import type Loki from 'lokijs';

/** A collection that takes part in the bulk loads of its database. */
export interface BulkLoadMember {
  /** A bulk load begins: the records stored so far are the ones from before it. */
  bulkLoadBegins(): void;
}

const contexts = new WeakMap<Loki, WriteContext>();

/** The flags a piece of work sets; those not named stay as they are. */
export type WriteFlags = Partial<Pick<WriteContext, 'ownsPayload' | 'internal'>>;

/**
 * What the collections of one in-memory database share about the writes made to them.
 *
 * Two facts let a bulk load (a chain replayed into the empty database) skip copies:
 * - While the change handler applies a change, the change is its own copy that nobody else holds:
 *   the records in it may be stored as they are (`ownsPayload`).
 * - While nobody outside the load has seen a record inserted during the load, a later change of it
 *   may change it in place instead of storing a changed copy (`unseen`). A record is seen once the
 *   collections are read from outside the change handler (a reader, a dump, the debugging view) or
 *   once the feeds may announce it; from then on every record is replaced as always.
 */
export class WriteContext {
  /** Set while the change handler applies its own copy of a change. */
  ownsPayload = false;
  /** Set while the change handler replays or applies: the reads then are its own and keep no record. */
  internal = false;
  private depth = 0;
  private unseenLoad = false;
  private readonly members: BulkLoadMember[] = [];

  static of(loki: Loki): WriteContext {
    let context = contexts.get(loki);
    if (!context) contexts.set(loki, (context = new WriteContext()));
    return context;
  }

  /**
   * Runs the work on the input with the flags given, then sets them back as they were. The input is
   * handed through so that a caller on a hot path (a replay applies every change through here) can
   * pass work made once instead of a new closure per call.
   */
  within<T, I = undefined>(flags: WriteFlags, work: (input: I) => T, input?: I): T {
    const { ownsPayload, internal } = this;
    this.ownsPayload = flags.ownsPayload ?? ownsPayload;
    this.internal = flags.internal ?? internal;
    try {
      return work(input as I);
    } finally {
      this.ownsPayload = ownsPayload;
      this.internal = internal;
    }
  }

  join(member: BulkLoadMember): void {
    this.members.push(member);
  }

  /** Whether the records inserted since the bulk load began are still seen by nobody but the load. */
  get unseen(): boolean {
    return this.unseenLoad;
  }

  /** A bulk load begins; `unseen` when nobody can be told of its records (the feeds are off). Nested loads join the outer one. */
  beginBulkLoad(unseen: boolean): void {
    if (this.depth++ > 0) return;
    this.unseenLoad = unseen;
    for (const member of this.members) member.bulkLoadBegins();
  }

  endBulkLoad(): void {
    if (--this.depth === 0) this.unseenLoad = false;
  }

  /** A read of a collection: from outside the change handler, it may hand out any record. */
  read(): void {
    if (this.unseenLoad && !this.internal) this.unseenLoad = false;
  }

  /** The records may be seen from now on (feeds switched on, the database handed out). */
  seen(): void {
    this.unseenLoad = false;
  }
}
