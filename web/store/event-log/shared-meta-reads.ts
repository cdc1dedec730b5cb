import type { TournamentMeta } from './tournament-meta';

interface SharedRead {
  readonly database: object;
  readonly rows: Promise<TournamentMeta[]>;
  /** Begun before anyone asked and joined by nobody while it ran: given to the first caller after it. */
  kept: boolean;
  ended: boolean;
}

/**
 * The rows of one database, read once for every caller that asks while the read runs. At the start
 * the list, its decisions and the full synchronisation all ask within a moment, and each read of a
 * large table costs its copy on the page's thread. A read begun ahead of its callers (`readAhead`)
 * that nobody joined while it ran is kept for the first caller after it. A change of a row
 * (`forget`) ends the sharing: whoever asks after it reads anew.
 */
export class SharedMetaReads {
  private current: SharedRead | undefined;

  /** Reads the rows of the database, or joins the read of them under way. */
  read(database: object, load: () => Promise<TournamentMeta[]>): Promise<TournamentMeta[]> {
    const shared = this.current?.database === database ? this.current : this.begin(database, load, { kept: false });
    // A read ahead is handed to one caller: whoever asks after it ended reads anew.
    if (shared.ended) this.current = undefined;
    else shared.kept = false;
    // Each caller gets an array of its own: some sort it.
    return shared.rows.then((rows) => [...rows]);
  }

  /** Begins the read before anyone asks for it. */
  readAhead(database: object, load: () => Promise<TournamentMeta[]>): Promise<unknown> {
    return this.begin(database, load, { kept: true }).rows;
  }

  forget(): void {
    this.current = undefined;
  }

  private begin(database: object, load: () => Promise<TournamentMeta[]>, { kept }: { kept: boolean }): SharedRead {
    const shared: SharedRead = { database, rows: load(), kept, ended: false };
    this.current = shared;
    const settle = (failed: boolean) => {
      shared.ended = true;
      // A failed read is never handed on: the next caller tries again.
      if (this.current === shared && (failed || !shared.kept)) this.current = undefined;
    };
    shared.rows.then(
      () => settle(false),
      () => settle(true),
    );
    return shared;
  }
}
