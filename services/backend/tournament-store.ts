import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { writeFileDurably } from '../storage/json-file.js';
import { isValidChain, revisionGeneration, syncStateText, type StoredTransaction } from './stored-transaction.js';

/** The server's copy of one tournament: who owns it and every transaction it received. */
interface TournamentRecord {
  ownerId: string;
  tournamentId: string;
  transactions: StoredTransaction[];
}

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

/** A higher generation wins; equal generations go to the greater revision text, as on every machine. */
const isNewerRevision = (candidate: string, stored: string) => {
  const [a, b] = [revisionGeneration(candidate), revisionGeneration(stored)];
  return a !== b ? a > b : candidate > stored;
};

const fileName = (tournamentId: string) => `${Buffer.from(tournamentId, 'utf8').toString('hex')}.json`;

/** Tournament transaction chains per sport, one file per tournament in the data folder. */
export class TournamentStore {
  private readonly cache = new Map<string, TournamentRecord>();

  constructor(private readonly dir: string) {}

  private sportDir(sport: string): string {
    return join(this.dir, Buffer.from(sport, 'utf8').toString('hex'));
  }

  private read(sport: string, tournamentId: string): TournamentRecord | undefined {
    const path = join(this.sportDir(sport), fileName(tournamentId));
    const cached = this.cache.get(path);
    if (cached) return cached;
    if (!existsSync(path)) return undefined;
    const record = JSON.parse(readFileSync(path, 'utf8')) as TournamentRecord;
    this.cache.set(path, record);
    return record;
  }

  private write(sport: string, record: TournamentRecord): void {
    const path = join(this.sportDir(sport), fileName(record.tournamentId));
    writeFileDurably(path, JSON.stringify(record));
    this.cache.set(path, record);
  }

  /** The tournament's record when the user may use it; a tournament of another user is refused. */
  private owned(sport: string, tournamentId: string, userId: string): TournamentRecord | undefined {
    const record = this.read(sport, tournamentId);
    if (record && record.ownerId !== userId) throw new WrongUserError();
    return record;
  }

  ownerOf(sport: string, tournamentId: string): string | undefined {
    return this.read(sport, tournamentId)?.ownerId;
  }

  private recordsOf(sport: string, userId: string): TournamentRecord[] {
    const dir = this.sportDir(sport);
    if (!existsSync(dir)) return [];
    return readdirSync(dir)
      .filter((name) => name.endsWith('.json'))
      .map((name) => this.read(sport, Buffer.from(name.slice(0, -5), 'hex').toString('utf8')))
      .filter((record): record is TournamentRecord => record?.ownerId === userId);
  }

  /** The ids whose state differs from the client's texts, and the user's tournaments the client lacks. */
  differingTournaments(sport: string, userId: string, clientStates: readonly string[]): string[] {
    const clientTexts = new Map<string, string>();
    for (const text of clientStates) {
      // <tournament id>:<number>:<internal id>:<count>; the tournament id may itself hold colons.
      const parts = text.split(':');
      if (parts.length < 4) continue;
      clientTexts.set(parts.slice(0, -3).join(':'), text);
    }
    const differing: string[] = [];
    for (const [tournamentId, text] of clientTexts) {
      const record = this.read(sport, tournamentId);
      if (record && record.ownerId !== userId) continue;
      if (!record || syncStateText(record.transactions) !== text) differing.push(tournamentId);
    }
    for (const record of this.recordsOf(sport, userId)) {
      if (!clientTexts.has(record.tournamentId)) differing.push(record.tournamentId);
    }
    return differing;
  }

  /** What the server has and the client lacks (or holds in an older revision), and what the server lacks. */
  compare(sport: string, userId: string, tournamentId: string, refs: readonly TransactionRef[]) {
    const record = this.owned(sport, tournamentId, userId);
    const server = new Map((record?.transactions ?? []).map((transaction) => [transaction.internalId, transaction]));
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
    return { newTransactions, missingTransactions };
  }

  /**
   * Takes transactions of the user's tournament (new ones, or newer revisions of known ones). Refused as a
   * conflict, with nothing stored, when the live chain would no longer be one valid chain.
   */
  store(sport: string, userId: string, tournamentId: string, transactions: readonly StoredTransaction[]): StoredTransaction[] {
    if (transactions.some((transaction) => transaction.tournamentId !== tournamentId)) throw new ChainConflictError();
    const record = this.owned(sport, tournamentId, userId) ?? { ownerId: userId, tournamentId, transactions: [] };
    const merged = new Map(record.transactions.map((transaction) => [transaction.internalId, transaction]));
    const taken = new Map<string, StoredTransaction>();
    for (const transaction of transactions) {
      const known = merged.get(transaction.internalId);
      // A copy that arrives again (a repeated or late message) never replaces what is stored.
      if (known && !isNewerRevision(transaction._rev, known._rev)) continue;
      merged.set(transaction.internalId, transaction);
      taken.set(transaction.internalId, transaction);
    }
    const next = [...merged.values()];
    if (!isValidChain(next)) throw new ChainConflictError();
    if (taken.size > 0) this.write(sport, { ...record, transactions: next });
    return [...taken.values()];
  }

  ensureDir(): void {
    mkdirSync(this.dir, { recursive: true, mode: 0o700 });
  }
}
