import { matchEntryIds, type EntryId, type IdRounds } from '../core';
import { MatchHistory } from '../history';

/**
 * Whether two entries of a list were opponents before. Reads the history's rows in place, whose columns
 * follow the history's list of all entries, so a large field allocates no table of its own.
 */
export class MetTable {
  private readonly rows: Uint16Array[];
  private readonly columns: Int32Array;
  private readonly rounds: IdRounds;

  constructor(
    private readonly ids: readonly EntryId[],
    history: MatchHistory,
  ) {
    this.rounds = history.previousRounds;
    const allEntries = MatchHistory.getAllEntries(history.standings, history.previousRounds);
    const column = new Map(allEntries.map((id, i) => [id, i]));
    this.columns = Int32Array.from(ids, (id) => column.get(id) ?? -1);
    this.rows = ids.map((id) => history.againstMatrix.getRow(id));
  }

  /**
   * Per entry of the list, the positions of the entries of the list it met. Only entries that shared an
   * earlier match can have met, so the matches name the pairs to look up, not every two entries.
   */
  opponents(): Int32Array[] {
    const position = new Map(this.ids.map((id, i) => [id, i]));
    const found = this.ids.map(() => new Set<number>());
    for (const round of this.rounds) {
      for (const match of round) {
        const members = matchEntryIds(match).flatMap((id) => position.get(id) ?? []);
        for (const a of members) {
          for (const b of members) if (this.met(a, b)) (found[a] as Set<number>).add(b);
        }
      }
    }
    return found.map((opponents) => Int32Array.from(opponents));
  }

  /** By the positions of the two entries in the list. */
  met(a: number, b: number): boolean {
    const c = this.columns[b] as number;
    return a !== b && c >= 0 && ((this.rows[a] as Uint16Array)[c] ?? 0) > 0;
  }
}
