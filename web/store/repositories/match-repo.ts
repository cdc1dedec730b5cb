import type Loki from 'lokijs';
import type {
  EntryId,
  GroupId,
  Match,
  MatchId,
  MatchSide,
  MatchState,
  RoundId,
  StageId,
  TournamentId,
} from '../records/entities';
import { mergeRecord } from '../changes/partial-record';
import { ChangeFeed, compareText, sortedByOrder } from './change-feed';
import { IdRecordRepo } from './id-record-repo';
import { MatchGroupIndex } from './match-group-index';
import { anyOf, containing, RecordCollection } from './record-collection';

export const byRoundOrder = (a: Match, b: Match) =>
  a.roundOrder - b.roundOrder || a.order - b.order;

function sideNames(side: MatchSide, ids: readonly EntryId[]): boolean {
  if (side === null || side === undefined) return false;
  return Array.isArray(side)
    ? side.some((member) => member !== null && ids.includes(member))
    : ids.includes(side);
}

function replaceInSide(side: MatchSide, oldId: EntryId, newId: EntryId): MatchSide {
  if (Array.isArray(side)) return side.map((member) => (member === oldId ? newId : member));
  return side === oldId ? newId : side;
}

export class MatchRepo extends IdRecordRepo<Match> {
  readonly changes = new ChangeFeed<MatchId>();
  protected override readonly feed = this.changes;
  protected override readonly records: RecordCollection<Match>;
  private readonly byGroup = new MatchGroupIndex();

  constructor(db: Loki) {
    super();
    this.records = new RecordCollection<Match>(db, 'matches', '_id', [
      'stageId',
      'groupId',
      'roundId',
    ]);
    this.records.watch(this.byGroup);
  }

  protected notFoundMessage(id: string): string {
    return `Match ${id} not found`;
  }

  /** Merges the partial into each stored match among the ids; missing ones are skipped. */
  updateAll(ids: MatchId[], partial: object): void {
    for (const id of ids) {
      const stored = this.records.byKey(id);
      if (!stored) continue;
      const merged = this.records.merge(stored, partial);
      if (this.feed.enabled) this.feed.send(id, [stored, merged]);
    }
  }

  /** Matches of those stages in one of the states get the new state. */
  setStateOfStages(stageIds: StageId[], from: MatchState[], state: MatchState): void {
    const matches = this.records.find({ stageId: anyOf(stageIds), state: anyOf(from) });
    this.updateAll(
      matches.map((m) => m._id),
      { state },
    );
  }

  removeByIds(ids: MatchId[]): void {
    this.removeAll(this.records.find({ _id: anyOf(ids) }));
  }

  removeByGroupId(groupId: GroupId): void {
    this.removeAll(this.records.find({ groupId }));
  }

  removeByRoundId(roundId: RoundId): void {
    this.removeAll(this.records.find({ roundId }));
  }

  private removeAll(matches: Match[]): void {
    this.records.remove(matches);
    for (const match of matches) this.feed.send(match._id, [match]);
  }

  /** The old entry becomes the new one in `entryIds`, the sides and the confirmations. */
  replaceEntryInDiscipline(stageIds: StageId[], oldId: EntryId, newId: EntryId): void {
    const swap = (id: EntryId) => (id === oldId ? newId : id);
    for (const match of this.records.find({ stageId: anyOf(stageIds) })) {
      if (!match.entryIds?.includes(oldId)) continue;
      const replaced = this.records.replace(
        match,
        mergeRecord(match, {
          entryIds: match.entryIds.map(swap),
          entries: (match.entries ?? []).map((side) => replaceInSide(side, oldId, newId)),
          confirmations: (match.confirmations ?? []).map((list) => list.map(swap)),
        }),
      );
      this.feed.send(match._id, [match, replaced]);
    }
  }

  getCurrentOrder(roundId: RoundId): number {
    return this.records.count({ roundId });
  }

  findAll(tournamentId: TournamentId): Match[] {
    return this.records.find({ tournamentId });
  }

  findByIds(ids: MatchId[]): Match[] {
    return this.records.find({ _id: anyOf(ids) });
  }

  findByRound(roundId: RoundId): Match[] {
    return sortedByOrder(this.records.find({ roundId }));
  }

  findByGroup(groupId: GroupId): Match[] {
    return sortedByOrder(this.records.find({ groupId }));
  }

  findByStage(stageId: StageId): Match[] {
    return sortedByOrder(this.records.find({ stageId }));
  }

  findByStages(stageIds: StageId[]): Match[] {
    return sortedByOrder(this.records.find({ stageId: anyOf(stageIds) }));
  }

  findByEntryAndStage(entryIds: EntryId[], stageId: StageId): Match[] {
    return sortedByOrder(
      this.records
        .find({ stageId })
        .filter(
          (m) =>
            m.entryIds?.some((id) => entryIds.includes(id)) ||
            m.entries?.some((side) => sideNames(side, entryIds)),
        ),
    );
  }

  findIdsByRound(roundId: RoundId, options: { includeSkipped?: boolean } = {}): MatchId[] {
    const includeSkipped = options.includeSkipped ?? true;
    return this.findByRound(roundId)
      .filter((m) => includeSkipped || m.state !== 'skipped')
      .map((m) => m._id);
  }

  /** The latest start time of the group's matches (ties: lowest order); the epoch when none started. */
  lastMatchStartDateByGroup(groupId: GroupId): Date {
    const latest = this.byGroup.latestStartOf(groupId, () => {
      let found: string | undefined;
      for (const match of this.records.find({ groupId }))
        if (match.startTime && (!found || match.startTime > found)) found = match.startTime;
      return found;
    });
    return new Date(latest ?? 0);
  }

  private byStatesInRoundOrder(groupId: GroupId, states: MatchState[]): Match[] {
    return this.records.readThrough(() => this.byGroup.inStates(groupId, states)).sort(byRoundOrder);
  }

  nextMatchByGroup(groupId: GroupId, skip = 0): Match | undefined {
    return this.byStatesInRoundOrder(groupId, ['open'])[skip];
  }

  nextMatchesByGroup(
    groupId: GroupId,
    options: { includePlanned?: boolean; limit?: number } = {},
  ): Match[] {
    const matches = this.byStatesInRoundOrder(
      groupId,
      options.includePlanned ? ['open', 'planned'] : ['open'],
    );
    return options.limit && options.limit > 0 ? matches.slice(0, options.limit) : matches;
  }

  findOpenByGroup(groupId: GroupId): Match[] {
    return this.byStatesInRoundOrder(groupId, ['open']);
  }

  findUnplayedByGroup(groupId: GroupId): Match[] {
    return this.byStatesInRoundOrder(groupId, ['open', 'planned']);
  }

  findByEntry(entryId: EntryId): Match[] {
    return this.records.find({ entryIds: containing(entryId) }).sort(byRoundOrder);
  }

  getRunningAndPlannedByEntryId(entryId: EntryId): Match[] {
    return this.findByEntry(entryId).filter((m) => m.state === 'running' || m.state === 'planned');
  }

  getRunningRoundIdByGroup(groupId: GroupId): RoundId | undefined {
    return this.byStatesInRoundOrder(groupId, ['open', 'planned', 'running'])[0]?.roundId;
  }

  getActiveByStageIds(stageIds: StageId[]): Match[] {
    return this.records
      .find({ stageId: anyOf(stageIds), state: anyOf(['planned', 'running']) })
      .sort(byRoundOrder);
  }

  /** Played matches, latest start first. */
  findPlayedByTournament(tournamentId: TournamentId): Match[] {
    return this.records
      .find({ tournamentId, state: 'played' })
      .sort((a, b) => compareText(b.startTime ?? '', a.startTime ?? ''));
  }
}
