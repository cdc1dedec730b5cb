import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync } from 'node:fs';
import { basename, join } from 'node:path';
import { LruCache, type CacheLimits } from '../storage/lru-cache.js';
import { SerialByKey } from './serial-by-key.js';
import { isOwnTransactionId, liveChainOrder, revisionGeneration, type StoredTransaction } from './stored-transaction.js';
import { slicePacer } from './slices.js';
import { TournamentChain } from './tournament-chain.js';
import { pushLineInSlices, TournamentLog, UnreadableTournamentError, type LogDamage, type TournamentHeader, type TransactionTexts } from './tournament-log.js';

export interface TransactionRef {
  id: string;
  rev: string;
  basedOn: string | null;
  deleted: 0 | 1;
  number: number;
}

export class WrongUserError extends Error {
  constructor() {
    super('PEL-WRONG-USER');
  }
}

export class ChainConflictError extends Error {
  constructor() {
    super('PEL-CONFLICT');
  }
}

/** A transaction whose `_id` is not `<tournament>:<number>:<internal id>` of the tournament it is sent for. */
export class ForeignTransactionError extends Error {
  constructor() {
    super('PEL-FOREIGN-TRANSACTION');
  }
}

/** A higher generation wins; equal generations go to the greater revision text, as on every machine. */
const isNewerRevision = (candidate: string, stored: string) => {
  const [a, b] = [revisionGeneration(candidate), revisionGeneration(stored)];
  return a !== b ? a > b : candidate > stored;
};

const hex = (text: string) => Buffer.from(text, 'utf8').toString('hex');
const LOG = '.log';
const LEGACY = '.json';
const OWNER = '.owner';
/**
 * Tournament ids up to this many bytes name their log in hexadecimal; longer ones by a hash of the id,
 * so that every name, with the suffixes of its temporary and set-aside copies, stays within the 255
 * bytes a file name may have. The header of a hashed log names its tournament.
 */
const HEX_NAME_BYTES = 100;
const HASHED = 'sha256-';
const hashedName = (tournamentId: string) => `${HASHED}${createHash('sha256').update(tournamentId, 'utf8').digest('hex')}`;

const damageReport = ({ offset }: LogDamage) => ({
  offset,
  message: `The stored tournament was damaged at byte ${offset}: the transactions stored before it are served, send the later ones again`,
});

type StoredNames = ReadonlySet<string>;

const isStored = (stored: StoredNames, log: TournamentLog) => {
  const name = basename(log.path, LOG);
  return stored.has(`${name}${LOG}`) || stored.has(`${name}${LEGACY}`);
};

/** What the tournament list needs of every tournament, kept for all of them (a few hundred bytes each). */
interface Summary extends TournamentHeader {
  state: string | undefined;
}

/** Tournaments read at most in memory: enough for a busy day, bounded for a very long tournament. */
export const DEFAULT_CACHE_LIMITS: CacheLimits = { entries: 64, size: 64 * 1024 * 1024 };

/**
 * Tournament transaction chains per sport, one append-only log per tournament in the data folder (see
 * `TournamentLog`). A push appends what it takes, so it costs the same at any length of the tournament.
 */
export class TournamentStore {
  private readonly cache: LruCache<string, TournamentChain>;
  private readonly summaries = new Map<string, Summary>();
  /** The owner of every tournament whose header was read, by log: a tournament's owner never changes. */
  private readonly owners = new Map<string, string>();
  /** Logs found damaged since the start, so that clients are told until one sends the tournament a push. */
  private readonly damages = new Map<string, LogDamage>();
  /** Logs whose header is damaged without a copy: they stay as they are, and their id taken, until repaired. */
  private readonly unreadable = new Set<string>();
  /** Pushes by log, each taken after the one before it is on disk. */
  private readonly pushes = new SerialByKey();

  constructor(
    private readonly dir: string,
    { cacheLimits = DEFAULT_CACHE_LIMITS }: { cacheLimits?: CacheLimits } = {},
  ) {
    this.cache = new LruCache(cacheLimits);
  }

  private sportDir(sport: string): string {
    return join(this.dir, hex(sport));
  }

  /** The log of a tournament; `stored`, the file names of the sport's folder, spares a look at the disk. */
  private logOf(sport: string, tournamentId: string, stored?: StoredNames): TournamentLog {
    const files = (name: string) => {
      const base = join(this.sportDir(sport), name);
      return new TournamentLog({ path: `${base}${LOG}`, legacyPath: `${base}${LEGACY}`, ownerPath: `${base}${OWNER}`, tournamentId });
    };
    const name = hex(tournamentId);
    if (Buffer.byteLength(tournamentId, 'utf8') <= HEX_NAME_BYTES) return files(name);
    // A long id stored before its name was hashed keeps the file it has.
    const byHex = files(name);
    const storedByHex = stored ? stored.has(`${name}${LOG}`) || stored.has(`${name}${LEGACY}`) : byHex.exists();
    return name.length + LEGACY.length <= 255 && storedByHex ? byHex : files(hashedName(tournamentId));
  }

  /** The file names of a sport's folder, read once for a request that asks about many tournaments. */
  private storedNames(sport: string): StoredNames {
    const dir = this.sportDir(sport);
    return new Set(existsSync(dir) ? readdirSync(dir) : []);
  }

  private read(sport: string, tournamentId: string): TournamentChain | undefined {
    const log = this.logOf(sport, tournamentId);
    const cached = this.cache.get(log.path);
    if (cached) return cached;
    const content = this.readable(log, () => log.read());
    if (!content) return undefined;
    if (content.damage) this.damages.set(log.path, content.damage);
    const chain = TournamentChain.fromLog(content);
    this.remember(log.path, chain);
    return chain;
  }

  private remember(path: string, chain: TournamentChain): void {
    this.cache.set(path, chain, chain.bytes);
    this.summaries.set(path, { ownerId: chain.ownerId, tournamentId: chain.tournamentId, state: chain.stateText() });
  }

  /** Who owns a tournament and its sync state, without keeping the whole tournament in memory. */
  private summary(sport: string, tournamentId: string): Summary | undefined {
    const log = this.logOf(sport, tournamentId);
    const known = this.summaries.get(log.path);
    if (known) return known;
    if (!log.exists()) return undefined;
    const chain = this.read(sport, tournamentId);
    return chain && this.summaries.get(log.path);
  }

  /** The tournament when the user may use it; a tournament of another user is refused. */
  private owned(sport: string, tournamentId: string, userId: string): TournamentChain | undefined {
    const chain = this.read(sport, tournamentId);
    if (chain && chain.ownerId !== userId) throw new WrongUserError();
    return chain;
  }

  ownerOf(sport: string, tournamentId: string, stored?: StoredNames): string | undefined {
    const log = this.logOf(sport, tournamentId, stored);
    const remembered = this.summaries.get(log.path)?.ownerId ?? this.owners.get(log.path);
    if (remembered !== undefined) return remembered;
    if (stored && !isStored(stored, log)) return undefined;
    // A damaged header is repaired (or found unreadable) by reading the whole log.
    const owner = this.readable(log, () => log.header())?.ownerId ?? (log.exists() ? this.read(sport, tournamentId)?.ownerId : undefined);
    if (owner !== undefined) this.owners.set(log.path, owner);
    return owner;
  }

  /** Reads a log unless it was found unreadable before, which is then refused at once and logged only once. */
  private readable<T>(log: TournamentLog, read: () => T): T {
    if (this.unreadable.has(log.path)) throw new UnreadableTournamentError();
    try {
      return read();
    } catch (error) {
      if (error instanceof UnreadableTournamentError) this.unreadable.add(log.path);
      throw error;
    }
  }

  private tournamentIdsOf(sport: string, stored: StoredNames): string[] {
    const dir = this.sportDir(sport);
    const ids = new Set<string>();
    for (const name of stored) {
      if (!name.endsWith(LOG) && !name.endsWith(LEGACY)) continue;
      const base = name.slice(0, name.lastIndexOf('.'));
      if (!base.startsWith(HASHED)) {
        ids.add(Buffer.from(base, 'hex').toString('utf8'));
        continue;
      }
      const path = join(dir, name);
      const known = this.summaries.get(path)?.tournamentId ?? this.readOrReport(path, () => TournamentLog.tournamentIn(path));
      if (known !== undefined) ids.add(known);
    }
    return [...ids];
  }

  /** A tournament that cannot be read is logged and left out, so that the others are still answered. */
  private readOrReport<T>(what: string, read: () => T): T | undefined {
    try {
      return read();
    } catch (error) {
      // A log found unreadable was reported when it was found; every list would repeat it.
      if (!(error instanceof UnreadableTournamentError)) console.error(`tournament store: could not read ${what}`, error);
      return undefined;
    }
  }

  /**
   * The ids whose state differs from the client's texts, and the user's tournaments the client lacks. Worked
   * through a slice at a time: a client may send a state for each of many thousand tournaments.
   */
  async differingTournaments(sport: string, userId: string, clientStates: readonly string[]): Promise<string[]> {
    const clientTexts = new Map<string, string>();
    const pace = slicePacer();
    for (const text of clientStates) {
      await pace();
      // <tournament id>:<number>:<internal id>:<count>; the tournament id may itself hold colons.
      const parts = text.split(':');
      if (parts.length < 4) continue;
      clientTexts.set(parts.slice(0, -3).join(':'), text);
    }
    const stored = this.storedNames(sport);
    const differing: string[] = [];
    for (const [tournamentId, text] of clientTexts) {
      await pace();
      // What the server does not have differs, without a look at the disk; another user's tournament is left out.
      const owner = this.readOrReport(tournamentId, () => this.ownerOf(sport, tournamentId, stored));
      if (owner !== undefined && owner !== userId) continue;
      const summary = owner === undefined ? undefined : this.readOrReport(tournamentId, () => this.summary(sport, tournamentId));
      if (!summary || summary.state !== text) differing.push(tournamentId);
    }
    for (const tournamentId of this.tournamentIdsOf(sport, stored)) {
      await pace();
      if (clientTexts.has(tournamentId) || this.readOrReport(tournamentId, () => this.ownerOf(sport, tournamentId, stored)) !== userId) continue;
      differing.push(tournamentId);
    }
    return differing;
  }

  /**
   * What the server has and the client lacks (or holds in an older revision), and what the server lacks;
   * with `damage` when the stored log was found damaged and only what came before the damage is served.
   */
  compare(sport: string, userId: string, tournamentId: string, refs: readonly TransactionRef[]) {
    const server = this.owned(sport, tournamentId, userId)?.byId ?? new Map<string, StoredTransaction>();
    const damage = this.damages.get(this.logOf(sport, tournamentId).path);
    const clientIds = new Set(refs.map((ref) => ref.id));
    const missingTransactions: string[] = [];
    const newTransactions: StoredTransaction[] = [];
    for (const ref of refs) {
      const known = server.get(ref.id);
      if (!known) missingTransactions.push(ref.id);
      else if (known._rev !== ref.rev) {
        if (isNewerRevision(ref.rev, known._rev)) missingTransactions.push(ref.id);
        else newTransactions.push(known);
      }
    }
    for (const transaction of server.values()) if (!clientIds.has(transaction.internalId)) newTransactions.push(transaction);
    return { newTransactions, missingTransactions, ...(damage && { damage: damageReport(damage) }) };
  }

  /**
   * Takes transactions of the user's tournament (new ones, or newer revisions of known ones). Refused as a
   * conflict, with nothing stored, when the live chain would no longer be one valid chain; refused as
   * foreign when a transaction is named for another tournament, number or internal id. Worked a slice at a
   * time; pushes to one tournament are taken one after another, each checked against what the one before stored.
   */
  store(sport: string, userId: string, tournamentId: string, transactions: readonly StoredTransaction[], { texts }: { texts?: TransactionTexts } = {}): Promise<StoredTransaction[]> {
    const log = this.logOf(sport, tournamentId);
    return this.pushes.run(log.path, () => this.storeNow(log, { sport, userId, tournamentId }, transactions, texts));
  }

  private async storeNow(log: TournamentLog, { sport, userId, tournamentId }: { sport: string; userId: string; tournamentId: string }, transactions: readonly StoredTransaction[], texts?: TransactionTexts): Promise<StoredTransaction[]> {
    const pace = slicePacer();
    for (const transaction of transactions) {
      await pace();
      if (transaction.tournamentId !== tournamentId) throw new ChainConflictError();
    }
    for (const transaction of transactions) {
      await pace();
      if (!isOwnTransactionId(transaction)) throw new ForeignTransactionError();
    }
    const chain = this.owned(sport, tournamentId, userId);
    const known = chain?.byId ?? new Map<string, StoredTransaction>();
    const taken = new Map<string, StoredTransaction>();
    for (const transaction of transactions) {
      await pace();
      const stored = taken.get(transaction.internalId) ?? known.get(transaction.internalId);
      // A copy that arrives again (a repeated or late message) never replaces what is stored.
      if (stored && !isNewerRevision(transaction._rev, stored._rev)) continue;
      taken.set(transaction.internalId, transaction);
    }
    if (taken.size === 0) return [];
    const push = [...taken.values()];
    const change = chain ? await chain.liveAfter(push) : await liveChainOrder(push).then((appended) => appended && { appended });
    if (!change) throw new ChainConflictError();
    const line = await pushLineInSlices(push, texts);
    if (chain) {
      await chain.take(push, { bytes: await log.append(line, chain.bytes), change });
      this.remember(log.path, chain);
      this.damages.delete(log.path);
    } else {
      const header = { ownerId: userId, tournamentId };
      this.remember(log.path, await TournamentChain.started(header, push, { bytes: await log.start(header, line), change }));
    }
    return push;
  }

  ensureDir(): void {
    mkdirSync(this.dir, { recursive: true, mode: 0o700 });
  }

  /** How many tournaments and how many bytes of logs are held in memory now. */
  get cached(): { tournaments: number; bytes: number } {
    return { tournaments: this.cache.count, bytes: this.cache.size };
  }
}
