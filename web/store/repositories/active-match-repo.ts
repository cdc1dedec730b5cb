import type Loki from 'lokijs';
import type {
  ActiveMatch,
  CourtId,
  EntryId,
  GroupId,
  MatchId,
  StageId,
  TournamentId,
} from '../records/entities';
import { ChangeFeed, compareText, Repository } from './change-feed';
import { anyOf, containing, RecordCollection, type Query } from './record-collection';

export class ActiveMatchRepo extends Repository<ActiveMatch> {
  readonly changes$ = new ChangeFeed<ActiveMatch>();
  protected readonly feed = this.changes$;
  private readonly activeMatches: RecordCollection<ActiveMatch>;

  constructor(db: Loki) {
    super();
    this.activeMatches = new RecordCollection<ActiveMatch>(db, 'active-matches', 'courtId', [
      'tournamentId',
    ]);
  }

  addAll(activeMatches: ActiveMatch[]): void {
    for (const activeMatch of activeMatches) this.feed.send(this.activeMatches.insert(activeMatch));
  }

  saveAll(activeMatches: ActiveMatch[]): void {
    for (const activeMatch of activeMatches) this.feed.send(this.activeMatches.upsert(activeMatch));
  }

  /** The first active match of the match gets the partial; none: nothing. */
  updateByMatchId(matchId: MatchId, partial: Partial<ActiveMatch>): void {
    const stored = this.activeMatches.findOne({ matchId });
    if (stored) this.feed.send(this.activeMatches.merge(stored, partial));
  }

  private removeWhere(query: Query): void {
    const removed = this.activeMatches.find(query);
    this.activeMatches.remove(removed);
    this.feed.sendAll(removed);
  }

  removeByCourtIds(courtIds: CourtId[]): void {
    this.removeWhere({ courtId: anyOf(courtIds) });
  }

  removeByCourtId(courtId: CourtId): void {
    this.removeWhere({ courtId });
  }

  removeByStageIds(stageIds: StageId[]): void {
    this.removeWhere({ stageId: anyOf(stageIds) });
  }

  /** Removes the active matches of the matches (the name is spelled so by its callers). */
  removeByMatchIs(matchIds: MatchId[]): void {
    this.removeWhere({ matchId: anyOf(matchIds) });
  }

  removeByGroupId(groupId: GroupId): void {
    this.removeWhere({ groupId });
  }

  replaceEntryInDiscipline(stageIds: StageId[], oldId: EntryId, newId: EntryId): void {
    for (const activeMatch of this.activeMatches.find({ stageId: anyOf(stageIds) })) {
      if (!activeMatch.entryIds?.includes(oldId)) continue;
      this.feed.send(
        this.activeMatches.merge(activeMatch, {
          entryIds: activeMatch.entryIds.map((id) => (id === oldId ? newId : id)),
        }),
      );
    }
  }

  findByCourtId(tournamentId: TournamentId, courtId: CourtId): ActiveMatch | undefined {
    const found = this.activeMatches.byKey(courtId);
    return found?.tournamentId === tournamentId ? found : undefined;
  }

  findUnannounced(tournamentId: TournamentId): ActiveMatch[] {
    return this.activeMatches
      .find({ tournamentId, announced: false })
      .sort((a, b) => compareText(a.courtId, b.courtId));
  }

  findAll(tournamentId: TournamentId): ActiveMatch[] {
    return this.activeMatches.find({ tournamentId });
  }

  findByMatchId(matchId: MatchId): ActiveMatch[] {
    return this.activeMatches.find({ matchId });
  }

  findByEntryId(entryId: EntryId): ActiveMatch[] {
    return this.activeMatches.find({ entryIds: containing(entryId) });
  }

  findByEntryAndStage(entryId: EntryId, stageId: StageId): ActiveMatch[] {
    return this.activeMatches.find({ stageId, entryIds: containing(entryId) });
  }

  hasSomeEntryAnActiveMatch(entryIds: readonly (EntryId | null | undefined)[]): boolean {
    return entryIds.some((id) => !!id && this.findByEntryId(id).length > 0);
  }

  isSomeEntryPlaying(entryIds: readonly (EntryId | null | undefined)[]): boolean {
    return entryIds.some((id) => !!id && this.findByEntryId(id).some((a) => a.announced));
  }

  clear(): void {
    this.activeMatches.clear();
  }

  notifyAllChanged(): void {
    this.feed.sendAll(this.activeMatches.all());
  }
}
