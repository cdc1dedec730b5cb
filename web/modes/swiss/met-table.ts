import type { EntryId } from '../core';
import type { MatchHistory } from '../history';

/** Whether two entries of a list were opponents before, as a flat n x n table. */
export function metTable(ids: readonly EntryId[], history: MatchHistory): Uint8Array {
  const n = ids.length;
  const met = new Uint8Array(n * n);
  const matrix = history.againstMatrix;
  for (let a = 0; a < n; a++) {
    for (let b = a + 1; b < n; b++) {
      const x = ids[a] as EntryId;
      const y = ids[b] as EntryId;
      if (matrix.exists(x, y) && matrix.get(x, y) > 0) met[a * n + b] = met[b * n + a] = 1;
    }
  }
  return met;
}
