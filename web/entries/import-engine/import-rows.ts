import { parsePlayerName } from '../../store/entry-names/parse-player-name';
import type { ColumnMapping, CsvTable, ImportField, ImportPlayer, ImportRow } from './import-types';

const squeeze = (text: string) => text.trim().replace(/\s+/g, ' ');
const rowKey = (n: number) => `row-${n}`;

type PlayerFields = Partial<Record<ImportField, string>>;

export function rowToPlayer(fields: PlayerFields): ImportPlayer | undefined {
  let firstName = fields.firstName ?? '';
  let lastName = fields.lastName ?? '';
  const fullName = fields.fullName;
  if (fullName && !fields.firstName && !fields.lastName) ({ firstName, lastName } = parsePlayerName(fullName));
  const joined = `${firstName} ${lastName}`;
  const raw = squeeze(fullName && !fullName.includes(',') ? fullName : joined);
  if (!raw) return undefined;
  return {
    raw,
    firstName,
    lastName,
    ...(fields.id ? { explicitId: fields.id } : {}),
    ...(fields.club ? { club: fields.club } : {}),
  };
}

export interface TableRows {
  rows: ImportRow[];
  /** Rows of the table (counted from 1, the header included) left out because they name no player. */
  skippedRows: number[];
}

/** The table's rows as import rows by the organiser's mapping; empty players are left out, rows without a name are counted. */
export function tableToRows(table: CsvTable, mapping: readonly ColumnMapping[], hasHeader: boolean): TableRows {
  const rows: ImportRow[] = [];
  const skippedRows: number[] = [];
  const first = hasHeader ? 1 : 0;
  for (const [at, cells] of table.rows.slice(first).entries()) {
    const perPlayer = new Map<number, PlayerFields>();
    cells.forEach((cell, index) => {
      const target = mapping[index];
      const value = cell.trim();
      if (!target || target.field === 'ignore' || value === '') return;
      const fields = perPlayer.get(target.playerIndex) ?? {};
      fields[target.field] ??= value;
      perPlayer.set(target.playerIndex, fields);
    });
    const players = [...perPlayer.entries()]
      .sort(([a], [b]) => a - b)
      .map(([, fields]) => rowToPlayer(fields))
      .filter((player): player is ImportPlayer => player !== undefined);
    if (players.length > 0) rows.push({ key: rowKey(rows.length), raw: players.map((p) => p.raw).join(' / '), players });
    else skippedRows.push(first + at + 1);
  }
  return { rows, skippedRows };
}

/** "#1234 Anna Meier": an id up to the first blank, then the name; "Meier, Anna" reads as "Anna Meier". */
export function parseTextToken(token: string): ImportPlayer | undefined {
  const idMatch = /^#(\S*)/.exec(token);
  const explicitId = idMatch?.[1] || undefined;
  const name = (idMatch ? token.slice(idMatch[0].length) : token).trim();
  if (!name && !explicitId) return undefined;
  const { firstName, lastName } = parsePlayerName(name);
  const raw = name.includes(',') ? `${firstName} ${lastName}`.trim() : name;
  return { raw, firstName, lastName, ...(explicitId ? { explicitId } : {}) };
}

/** One row per line or ";"-separated piece; "/" separates the players of a team. */
export function parseImportText(text: string): ImportRow[] {
  const pieces = [...new Set(text.split(/[;\n]/).map((piece) => piece.trim()).filter(Boolean))];
  const rows: ImportRow[] = [];
  for (const piece of pieces) {
    const players = piece
      .split('/')
      .map((token) => token.trim())
      .filter(Boolean)
      .map(parseTextToken)
      .filter((player): player is ImportPlayer => player !== undefined);
    if (players.length > 0) rows.push({ key: rowKey(rows.length), raw: piece, players });
  }
  return rows;
}
