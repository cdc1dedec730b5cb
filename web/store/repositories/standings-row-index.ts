import type { EntryId, GroupId, StandingsRow } from '../records/entities';
import type { CollectionWatcher } from './record-collection';

type Stored = StandingsRow & { $loki: number };

const byInsertion = (a: Stored, b: Stored) => a.$loki - b.$loki;

/**
 * The standings rows of each group and of each entry, kept up to date on every write. A saved
 * result rewrites hundreds of rows of a large group; a binary index of the collection would move
 * each of them within a list of every row of the tournament.
 */
export class StandingsRowIndex implements CollectionWatcher<StandingsRow> {
  private readonly byGroup = new Map<GroupId, Set<Stored>>();
  private readonly byEntry = new Map<EntryId, Set<Stored>>();

  written(before: StandingsRow | undefined, after: StandingsRow | undefined): void {
    if (before) {
      leave(this.byGroup, before.groupId, before as Stored);
      leave(this.byEntry, before.entryId, before as Stored);
    }
    if (after) {
      join(this.byGroup, after.groupId, after as Stored);
      join(this.byEntry, after.entryId, after as Stored);
    }
  }

  cleared(): void {
    this.byGroup.clear();
    this.byEntry.clear();
  }

  /** The group's rows in insertion order, as a query of the collection finds them. */
  ofGroup(groupId: GroupId): StandingsRow[] {
    return [...(this.byGroup.get(groupId) ?? [])].sort(byInsertion);
  }

  /** The entry's rows in insertion order. */
  ofEntry(entryId: EntryId): StandingsRow[] {
    return [...(this.byEntry.get(entryId) ?? [])].sort(byInsertion);
  }
}

function join(index: Map<string, Set<Stored>>, key: string, row: Stored): void {
  let rows = index.get(key);
  if (!rows) index.set(key, (rows = new Set()));
  rows.add(row);
}

function leave(index: Map<string, Set<Stored>>, key: string, row: Stored): void {
  const rows = index.get(key);
  if (!rows?.delete(row)) return;
  if (rows.size === 0) index.delete(key);
}
