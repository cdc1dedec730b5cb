import type { EntryId } from '../core';
import { MatchHistory } from '../history';

/**
 * Whether two entries of a list were opponents before, as a flat n x n table. Reads the history's rows,
 * whose columns follow the history's list of all entries.
 */
export function metTable(ids: readonly EntryId[], history: MatchHistory): Uint8Array {
  const n = ids.length;
  const met = new Uint8Array(n * n);
  const allEntries = MatchHistory.getAllEntries(history.standings, history.previousRounds);
  const column = new Map(allEntries.map((id, i) => [id, i]));
  const columns = Int32Array.from(ids, (id) => column.get(id) ?? -1);
  for (let a = 0; a < n; a++) {
    const row = history.againstMatrix.getRow(ids[a] as EntryId);
    if (row.length === 0) continue;
    for (let b = a + 1; b < n; b++) {
      const c = columns[b] as number;
      if (c >= 0 && (row[c] as number) > 0) met[a * n + b] = met[b * n + a] = 1;
    }
  }
  return met;
}
