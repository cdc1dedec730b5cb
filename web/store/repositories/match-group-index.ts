import type { GroupId, Match, MatchState } from '../records/entities';
import type { CollectionWatcher } from './record-collection';

type Stored = Match & { $loki: number };

/**
 * The matches of each group by state, and each group's latest start time, kept up
 * to date on every write. The live views ask for a group's open or running matches
 * after every change; read from the whole group, that cost would grow with every
 * round played.
 */
export class MatchGroupIndex implements CollectionWatcher<Match> {
  private readonly byGroupAndState = new Map<GroupId, Map<MatchState, Set<Stored>>>();
  /** Known latest start times; a group is missing when it has to be read again. */
  private readonly latestStart = new Map<GroupId, string | undefined>();

  written(before: Match | undefined, after: Match | undefined): void {
    if (before) this.bucket(before)?.delete(before as Stored);
    if (after) this.bucket(after, { create: true })?.add(after as Stored);
    this.keepLatestStart(before, after);
  }

  cleared(): void {
    this.byGroupAndState.clear();
    this.latestStart.clear();
  }

  /** The group's matches in one of the states, in insertion order. */
  inStates(groupId: GroupId, states: readonly MatchState[]): Match[] {
    const byState = this.byGroupAndState.get(groupId);
    if (!byState) return [];
    const found = [...new Set(states)].flatMap((state) => [...(byState.get(state) ?? [])]);
    return found.sort((a, b) => a.$loki - b.$loki);
  }

  /** The latest start time of the group, or the one `read` finds when it is not known. */
  latestStartOf(groupId: GroupId, read: () => string | undefined): string | undefined {
    if (!this.latestStart.has(groupId)) this.latestStart.set(groupId, read());
    return this.latestStart.get(groupId);
  }

  private bucket(match: Match, { create = false } = {}): Set<Stored> | undefined {
    let byState = this.byGroupAndState.get(match.groupId);
    if (!byState && create) this.byGroupAndState.set(match.groupId, (byState = new Map()));
    let bucket = byState?.get(match.state);
    if (!bucket && create) byState!.set(match.state, (bucket = new Set()));
    return bucket;
  }

  /** A later start moves the time on; losing the latest start makes it unknown. */
  private keepLatestStart(before: Match | undefined, after: Match | undefined): void {
    if (before && this.latestStart.has(before.groupId)) {
      const latest = this.latestStart.get(before.groupId);
      const lost =
        !!latest &&
        before.startTime === latest &&
        (!after || after.groupId !== before.groupId || after.startTime !== latest);
      if (lost) this.latestStart.delete(before.groupId);
    }
    if (after?.startTime && this.latestStart.has(after.groupId)) {
      const latest = this.latestStart.get(after.groupId);
      if (!latest || after.startTime > latest) this.latestStart.set(after.groupId, after.startTime);
    }
  }
}
