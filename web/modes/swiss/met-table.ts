import type { EntryId } from '../core';
import { MatchHistory } from '../history';

/**
 * Whether two entries of a list were opponents before. Reads the history's rows in place, whose columns
 * follow the history's list of all entries, so a large field allocates no table of its own.
 */
export class MetTable {
  private readonly rows: Uint16Array[];
  private readonly columns: Int32Array;

  constructor(ids: readonly EntryId[], history: MatchHistory) {
    const allEntries = MatchHistory.getAllEntries(history.standings, history.previousRounds);
    const column = new Map(allEntries.map((id, i) => [id, i]));
    this.columns = Int32Array.from(ids, (id) => column.get(id) ?? -1);
    this.rows = ids.map((id) => history.againstMatrix.getRow(id));
  }

  /** Per entry of the list, the positions of the entries of the list it met. */
  opponents(): Int32Array[] {
    const size = this.columns.length;
    const atColumn = new Int32Array(Math.max(-1, ...this.columns) + 1).fill(-1);
    this.columns.forEach((c, i) => c >= 0 && (atColumn[c] = i));
    return this.rows.map((row, a) => {
      const found: number[] = [];
      for (let c = 0; c < row.length && c < atColumn.length; c++) {
        const b = atColumn[c] as number;
        if ((row[c] as number) > 0 && b >= 0 && b !== a && b < size) found.push(b);
      }
      return Int32Array.from(found);
    });
  }

  /** By the positions of the two entries in the list. */
  met(a: number, b: number): boolean {
    const c = this.columns[b] as number;
    return a !== b && c >= 0 && ((this.rows[a] as Uint16Array)[c] ?? 0) > 0;
  }
}
