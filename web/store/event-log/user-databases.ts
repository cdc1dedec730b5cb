import { ReplaySubject, type Observable, type Subscription } from 'rxjs';

import { EngineLog } from '../logging';
import { EventLogDatabase, type EventLogIndexedDb } from './event-log-database';

export const ANONYMOUS_USER_ID = 'anonymous';

/** One database per sport and user; the table-soccer edition keeps the older name without the sport. */
export function eventLogDatabaseName(sport: string, userId: string): string {
  return sport === 'table_soccer' ? `pel-database-${userId}` : `pel-database-${sport}-${userId}`;
}

/** One user's event-log database, lent to the operations that run on it. */
export interface UserDatabase {
  readonly db: EventLogDatabase;
  readonly userId: string;
}

interface Lent extends UserDatabase {
  operations: number;
}

export interface UserDatabasesOptions {
  indexedDb?: EventLogIndexedDb;
  /** Run on a signed-in user's database as soon as it is the current one, before anyone is told of it. */
  signedIn?: (database: UserDatabase) => Promise<unknown>;
}

/**
 * The event-log database of the signed-in user. Nothing is read or written before the first user is
 * known: a tournament opened by its address while sign-in settles would otherwise read the anonymous
 * database, which the switch to the user then closes under it. A database the user left is closed once
 * the operations begun on it have ended, so that none of them fails half-way.
 */
export class UserDatabases {
  private readonly log = EngineLog.get('DBService');
  private current: Lent | undefined;
  private closed = false;
  private readonly subscription: Subscription;
  private userKnown!: () => void;
  private readonly firstUser = new Promise<void>((resolve) => (this.userKnown = resolve));
  private readonly switched = new ReplaySubject<string>(1);
  /** The current database's name: told once the first user is known, and again at each switch. */
  readonly switched$ = this.switched.asObservable();

  constructor(
    private readonly sport: string,
    user$: Observable<{ _id: string } | null | undefined>,
    private readonly options: UserDatabasesOptions = {},
  ) {
    this.subscription = user$.subscribe((user) => this.switchUser(user?._id ?? ANONYMOUS_USER_ID));
  }

  /** The database of the current user; the anonymous one's name while no user is known yet. */
  get name(): string {
    return this.current?.db.name ?? eventLogDatabaseName(this.sport, ANONYMOUS_USER_ID);
  }

  /** Runs the operation on the current user's database, waiting for the first user to be known. */
  async use<T>(run: (database: UserDatabase) => Promise<T>): Promise<T> {
    if (!this.current && !this.closed) await this.firstUser;
    const database = this.current;
    if (!database) throw new Error('Database has been closed');
    database.operations++;
    try {
      return await run(database);
    } finally {
      database.operations--;
      if (database !== this.current) this.closeWhenUnused(database);
    }
  }

  /** Stops following the user and closes the database; operations under way end first. */
  close(): void {
    this.subscription.unsubscribe();
    this.switched.complete();
    this.closed = true;
    const database = this.current;
    this.current = undefined;
    this.userKnown();
    if (database) this.closeWhenUnused(database);
  }

  private switchUser(userId: string): void {
    const name = eventLogDatabaseName(this.sport, userId);
    const previous = this.current;
    if (this.closed || previous?.db.name === name) return;
    const db = new EventLogDatabase(name, this.options.indexedDb);
    this.current = { db, userId, operations: 0 };
    // A signed-in user's database is opened at once, beside the rest of the start, rather than by the
    // first read of the page; a failure shows on that read. The anonymous one is opened only when used.
    if (userId !== ANONYMOUS_USER_ID) {
      db.open().catch(() => undefined);
      const { signedIn } = this.options;
      if (signedIn) this.use(signedIn).catch(() => undefined);
    }
    this.userKnown();
    this.switched.next(name);
    if (previous) this.closeWhenUnused(previous);
  }

  private closeWhenUnused(database: Lent): void {
    if (database.operations > 0) return;
    database.db.close();
    this.log.debug(`Database closed for user ${database.userId}`);
  }
}
