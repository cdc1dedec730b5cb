import { IMPORT_FIELDS, type ColumnMapping, type ImportField } from './import-types';

export function mappingKey({ field, playerIndex }: ColumnMapping): string {
  return `${field}:${playerIndex}`;
}

export function parseMappingKey(key: string): ColumnMapping {
  const [field, index] = key.split(':');
  const playerIndex = Number.parseInt(index ?? '', 10);
  const known = field === 'ignore' || (IMPORT_FIELDS as readonly string[]).includes(field ?? '');
  return {
    field: known ? (field as ImportField | 'ignore') : 'ignore',
    playerIndex: Number.isNaN(playerIndex) ? 0 : playerIndex,
  };
}

const IGNORED_HEADERS = new Set([
  'gender', 'geschlecht', 'sex', 'geslacht', 'seed', 'setzung', 'setzliste', 'rank', 'ranking',
  'pseudonym', 'nickname', 'email', 'e mail', 'mail', 'phone', 'telefon',
]);

const HEADER_SYNONYMS: Record<ImportField, readonly string[]> = {
  fullName: ['name', 'fullname', 'full name', 'player', 'spieler', 'teilnehmer', 'participant', 'speler'],
  firstName: ['firstname', 'first name', 'first', 'vorname', 'given name', 'voornaam', 'prénom', 'prenom'],
  lastName: ['lastname', 'last name', 'last', 'surname', 'nachname', 'familienname', 'achternaam', 'nom'],
  id: [
    'id', 'playerid', 'player id', 'memberid', 'member id', 'mitgliedsnummer', 'lizenz', 'lizenznummer',
    'license', 'licence', 'nationalid', 'national id',
  ],
  club: ['club', 'verein', 'clubname', 'club name', 'team'],
};

/** What a header cell names: "Vorname 2" is the first name of the second player. */
export function headerField(cell: string): ColumnMapping | undefined {
  const text = cell.trim().toLowerCase().replace(/[_-]/g, ' ');
  const numbered = /^(.*?)\s*(\d+)$/.exec(text);
  const word = numbered ? numbered[1]!.trim() : text;
  const playerIndex = numbered ? Math.max(0, Number(numbered[2]) - 1) : 0;
  if (IGNORED_HEADERS.has(word)) return { field: 'ignore', playerIndex: 0 };
  const field = IMPORT_FIELDS.find((candidate) => HEADER_SYNONYMS[candidate].includes(word));
  return field ? { field, playerIndex } : undefined;
}

export const ID_LIKE = /^[A-Za-z]{0,3}[-_ ]?\d+$/;
export const CLUB_LIKE = /\b(fc|sv|tsv|vfl|vfb|djk|esv|kickers|e\.? ?v\.?|club|verein)\b|^\d+\./i;

export interface ColumnStats {
  nonEmpty: number;
  numericRatio: number;
  spaceRatio: number;
  uniqueRatio: number;
  clubKeywordRatio: number;
  consecutiveFromOne: boolean;
}

export function columnStats(cells: readonly string[]): ColumnStats {
  const filled = cells.filter((cell) => cell.trim() !== '');
  const n = filled.length;
  if (n === 0) {
    return { nonEmpty: 0, numericRatio: 0, spaceRatio: 0, uniqueRatio: 0, clubKeywordRatio: 0, consecutiveFromOne: false };
  }
  const share = (test: (cell: string) => boolean) => filled.filter(test).length / n;
  const leading = filled.map((cell) => /^\d+/.exec(cell.trim())?.[0]);
  const numbers = leading.every((value) => value !== undefined)
    ? leading.map(Number).sort((a, b) => a - b)
    : undefined;
  return {
    nonEmpty: n,
    numericRatio: share((cell) => ID_LIKE.test(cell.trim())),
    spaceRatio: share((cell) => cell.trim().includes(' ')),
    uniqueRatio: new Set(filled.map((cell) => cell.trim().toLowerCase())).size / n,
    clubKeywordRatio: share((cell) => CLUB_LIKE.test(cell)),
    consecutiveFromOne: numbers !== undefined && numbers.every((value, i) => value === i + 1),
  };
}

const column = (rows: readonly string[][], index: number) => rows.map((row) => row[index] ?? '');

export function detectHeader(rows: readonly string[][]): boolean {
  if (rows.length < 2) return false;
  const [first, ...body] = rows as [string[], ...string[][]];
  if (first.some((cell) => headerField(cell) !== undefined)) return true;
  return first.some((cell, index) => {
    const below = column(body, index).filter((value) => value.trim() !== '');
    if (below.length === 0 || cell.trim() === '' || ID_LIKE.test(cell.trim())) return false;
    return below.filter((value) => ID_LIKE.test(value.trim())).length / below.length > 0.8;
  });
}

/** The mapping under construction: a field and player go to one column only, a column takes one field only. */
class MappingDraft {
  readonly mapping: ColumnMapping[];
  private readonly ignored = new Set<number>();

  constructor(width: number) {
    this.mapping = Array.from({ length: width }, () => ({ field: 'ignore', playerIndex: 0 }));
  }

  assign(index: number, { field, playerIndex }: ColumnMapping): void {
    if (field === 'ignore' || this.has(field, playerIndex) || this.mapping[index]!.field !== 'ignore') return;
    this.mapping[index] = { field, playerIndex };
  }

  markIgnored(index: number): void {
    this.ignored.add(index);
  }

  has(field: ImportField, playerIndex = 0): boolean {
    return this.mapping.some((m) => m.field === field && m.playerIndex === playerIndex);
  }

  freeColumns(): number[] {
    return this.mapping.flatMap((m, index) => (m.field === 'ignore' && !this.ignored.has(index) ? [index] : []));
  }
}

export function suggestMapping(rows: readonly string[][], hasHeader: boolean): ColumnMapping[] {
  const width = rows[0]?.length ?? 0;
  const draft = new MappingDraft(width);
  if (hasHeader && rows[0]) {
    rows[0].forEach((cell, index) => {
      const result = headerField(cell);
      if (result?.field === 'ignore') draft.markIgnored(index);
      else if (result) draft.assign(index, result);
    });
    if (draft.mapping.some((m) => m.field !== 'ignore' && m.playerIndex > 0)) return draft.mapping;
  }
  const body = hasHeader ? rows.slice(1) : rows;
  const stats = Array.from({ length: width }, (_, index) => columnStats(column(body, index)));
  const firstFree = (test: (s: ColumnStats) => boolean) => draft.freeColumns().find((index) => test(stats[index]!));

  const id = firstFree((s) => s.nonEmpty > 0 && s.numericRatio > 0.9 && s.uniqueRatio > 0.9 && !s.consecutiveFromOne);
  if (id !== undefined) draft.assign(id, { field: 'id', playerIndex: 0 });
  const club = firstFree(
    (s) => s.nonEmpty > 1 && s.numericRatio < 0.2 && (s.clubKeywordRatio > 0.5 || s.uniqueRatio < 0.5),
  );
  if (club !== undefined) draft.assign(club, { field: 'club', playerIndex: 0 });
  suggestNames(draft, stats);
  return draft.mapping;
}

function suggestNames(draft: MappingDraft, stats: readonly ColumnStats[]): void {
  if (draft.has('fullName') || (draft.has('firstName') && draft.has('lastName'))) return;
  const text = draft.freeColumns().filter((index) => stats[index]!.nonEmpty > 0 && stats[index]!.numericRatio < 0.2);
  const [first, second] = text;
  if (first === undefined) return;
  if (draft.has('firstName') !== draft.has('lastName')) {
    draft.assign(first, { field: draft.has('firstName') ? 'lastName' : 'firstName', playerIndex: 0 });
  } else if (text.length === 1) {
    draft.assign(first, { field: 'fullName', playerIndex: 0 });
  } else {
    const spaced = text.find((index) => stats[index]!.spaceRatio > 0.6);
    if (spaced !== undefined) draft.assign(spaced, { field: 'fullName', playerIndex: 0 });
    else {
      draft.assign(first, { field: 'firstName', playerIndex: 0 });
      draft.assign(second!, { field: 'lastName', playerIndex: 0 });
    }
  }
}
