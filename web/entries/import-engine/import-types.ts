import type { Entry } from '../../store/records/entities';
import type { SimplePlayer } from '../../kit/search/simple-player';

/** The fields a CSV column can feed, in the order the mapping offers them. */
export const IMPORT_FIELDS = ['fullName', 'firstName', 'lastName', 'id', 'club'] as const;
export type ImportField = (typeof IMPORT_FIELDS)[number];

export interface ColumnMapping {
  field: ImportField | 'ignore';
  /** 0-based: which player of the row the column belongs to. */
  playerIndex: number;
}

export type CsvDelimiter = ',' | ';' | '\t';

export interface CsvTable {
  delimiter: CsvDelimiter;
  /** Trimmed cells, every row padded to the length of the longest. */
  rows: string[][];
  headerDetected: boolean;
  suggestedMapping: ColumnMapping[];
}

export interface ImportPlayer {
  /** The display name; empty only for a text token that gives an id alone. */
  raw: string;
  explicitId?: string;
  firstName: string;
  lastName: string;
  club?: string;
}

export interface ImportRow {
  key: string;
  raw: string;
  players: ImportPlayer[];
}

export type PlayerLink =
  | { state: 'linked'; player: SimplePlayer; via: 'id' | 'name' | 'manual' }
  | { state: 'id-not-found'; id: string }
  /** `ambiguous`: several local players carry the name, so the choice is left to the organiser. */
  | { state: 'unlinked'; ambiguous?: boolean };

export type ReviewPlayer = ImportPlayer & { link: PlayerLink };

export const BLOCKING_ISSUES = [
  'team-line-not-allowed',
  'single-line-in-team-input',
  'team-size-mismatch',
  'unresolved-link',
  'empty-name',
  'player-already-in-discipline',
  'player-duplicate-in-input',
] as const;

export type ImportIssue =
  | (typeof BLOCKING_ISSUES)[number]
  | 'duplicate-in-input'
  | 'already-in-discipline'
  | 'ambiguous-name';

export interface ReviewRow extends Omit<ImportRow, 'players'> {
  players: ReviewPlayer[];
  issues: ImportIssue[];
  blocking: boolean;
  include: boolean;
}

export interface PlayerIndex {
  byName: ReadonlyMap<string, readonly SimplePlayer[]>;
  byId: ReadonlyMap<string, SimplePlayer>;
}

/** The entries of one row: its players and, for several, their team after them. */
export type ImportUnit = Entry[];
