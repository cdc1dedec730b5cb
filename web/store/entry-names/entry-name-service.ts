import { combineLatest, distinctUntilChanged, filter, map, of, switchMap, type Observable, type Subscription } from 'rxjs';

import type { Entry, EntryId, EntryRelation, TeamEntry, TournamentId } from '../records/entities';
import { unreachable } from '../records/entry-functions';
import type { TournamentReader } from '../reader/tournament-reader';
import type { TournamentStreams } from '../reader/tournament-streams';
import { LiveValue } from './live-value';

export const NO_PARTNER_KEY = 'COMMON-NO_PARTNER';
export const NO_NAME_KEY = 'COMMON-NO_NAME';
export const ENTRY_NAME_SEPARATOR = ' / ';
const NO_BREAK_SPACE = '\u00a0';

/** An entry in display form: one name for a single entry, one per member for a team. */
export interface FullEntry {
  data: Entry;
  names: string[];
  players?: Entry[];
}

export interface EntriesSignals {
  entries: LiveValue<(FullEntry | undefined)[]>;
  assignments: LiveValue<EntryRelation[]>;
}

/** What the service reads of the window's tournament service; the display window brings its own. */
export interface EntryNameContext {
  readonly currentTournamentId$: Observable<TournamentId>;
  readonly tournamentDestroyed$: Observable<TournamentId>;
  readonly reader: Pick<TournamentReader, 'entryById' | 'entryOrNullById'>;
  readonly streams: Pick<TournamentStreams, 'entry' | 'player' | 'assignmentsByEntryId'>;
}

/** Translates a key of the shared namespace at once. */
export type InstantTranslate = (key: string) => string;

type Ids = EntryId | readonly EntryId[] | null | undefined;

/** A list keeps its non-empty ids; a single id stands as it is. */
function definedIds(ids: Ids): EntryId[] {
  if (ids === null || ids === undefined) return [];
  return typeof ids === 'string' ? [ids] : ids.filter((id) => !!id);
}

const memberIds = (team: TeamEntry): EntryId[] => team.players.filter((id): id is EntryId => !!id);
const isEntry = (entry: Entry | null | undefined): entry is Entry => !!entry;

/** The one place that turns entries into display names, live or read now. */
export class EntryNameService {
  readonly separator = ENTRY_NAME_SEPARATOR;
  private readonly cache = new Map<string, EntriesSignals>();
  private readonly closing: Subscription;

  constructor(
    private readonly context: EntryNameContext,
    private readonly translate: InstantTranslate,
  ) {
    this.closing = context.tournamentDestroyed$.subscribe(() => this.destroy());
  }

  /** Live entries and assignments for the ids, shared by every caller asking for the same set. */
  getEntriesSignalsFromIds(ids?: Ids): EntriesSignals {
    const defined = definedIds(ids);
    if (defined.length === 0) return { entries: new LiveValue<(FullEntry | undefined)[]>([]), assignments: new LiveValue<EntryRelation[]>([]) };
    const key = [...defined].sort().join(',');
    const cached = this.cache.get(key);
    if (cached) return cached;
    const signals: EntriesSignals = {
      entries: new LiveValue<(FullEntry | undefined)[]>([], this.getEntriesFromIds(defined)),
      assignments: new LiveValue<EntryRelation[]>([], defined[0] ? this.liveAssignments(defined.filter((id) => !!id)) : undefined),
    };
    this.cache.set(key, signals);
    return signals;
  }

  getEntriesFromIds(ids: Ids): Observable<(FullEntry | undefined)[]> {
    const defined = definedIds(ids);
    if (defined.length === 0) return of([]);
    return combineLatest(defined.map((id) => this.liveEntry(id)));
  }

  /** All names of all entries, each kept on one line, joined by the separator. */
  getStringFromIds(ids: Ids): Observable<string> {
    return this.getEntriesFromIds(ids).pipe(
      map((entries) =>
        entries
          .flatMap((entry) => entry?.names ?? [])
          .map((name) => (name ?? '').replaceAll(' ', NO_BREAK_SPACE))
          .join(this.separator),
      ),
    );
  }

  getEntriesInstant(ids: Ids): (FullEntry | undefined)[] {
    const reader = this.context.reader;
    return definedIds(ids).map((id) => {
      const entry = id ? reader.entryOrNullById(id) : undefined;
      const members = entry?.type === 'team' ? memberIds(entry).map((m) => reader.entryOrNullById(m)).filter(isEntry) : [];
      return this.toFullEntry(entry, members);
    });
  }

  getStringFromEntryInstant(entry: Entry): string {
    switch (entry.type) {
      case 'team_name':
      case 'player_name':
        return this.nameOrPlaceholder(entry.name);
      case 'player':
        return this.getPlayerName(entry);
      case 'pre-registration-no-partner':
        return this.translate(NO_PARTNER_KEY);
      case 'team':
        return this.getTeamNameInstant(entry);
      default:
        return unreachable(entry);
    }
  }

  /** The display name of the entry; the empty text when the id names no entry. */
  getEntryNameString(entryId: EntryId): string {
    const reader = this.context.reader;
    const entry = reader.entryOrNullById(entryId);
    if (!entry) return '';
    switch (entry.type) {
      case 'pre-registration-no-partner':
        return this.translate(NO_PARTNER_KEY);
      case 'player':
        return this.getPlayerName(entry);
      case 'team_name':
      case 'player_name':
        return this.nameOrPlaceholder(entry.name);
      case 'team':
        return this.getTeamName(memberIds(entry).map((id) => reader.entryOrNullById(id)));
      default:
        return unreachable(entry);
    }
  }

  getPlayerName(entry: Entry | null | undefined): string {
    if (!entry) return '';
    const name = entry['name'];
    if (typeof name === 'string') return this.nameOrPlaceholder(name);
    if (entry.type === 'pre-registration-no-partner') return this.translate(NO_PARTNER_KEY);
    const { firstName, lastName } = entry as { firstName?: unknown; lastName?: unknown };
    if (typeof firstName !== 'string' && typeof lastName !== 'string') return '??';
    const parts = [firstName, lastName].filter((part): part is string => typeof part === 'string' && part !== '');
    return this.nameOrPlaceholder(parts.join(' '));
  }

  getTeamName(members: readonly (Entry | null | undefined)[]): string {
    return members.filter(isEntry).map((member) => this.getPlayerName(member)).join(this.separator);
  }

  getTeamNameInstant(team: TeamEntry): string {
    const reader = this.context.reader;
    return memberIds(team)
      .map((id) => {
        const member = reader.entryById(id);
        if (member.type === 'pre-registration-no-partner') return this.translate(NO_PARTNER_KEY);
        if (member.type === 'player') return this.getPlayerName(member);
        if (member.type === 'team') return '';
        return this.nameOrPlaceholder(member.name);
      })
      .join(this.separator);
  }

  nameOrPlaceholder(name: string): string {
    return name.trim() ? name : this.translate(NO_NAME_KEY);
  }

  /** Drops every cached live value; the next request builds it against the tournament then open. */
  destroy(): void {
    for (const signals of this.cache.values()) {
      signals.entries.dispose();
      signals.assignments.dispose();
    }
    this.cache.clear();
  }

  /** Stops following the tournament service; for the end of the service's own life. */
  dispose(): void {
    this.destroy();
    this.closing.unsubscribe();
  }

  private toFullEntry(entry: Entry | null | undefined, members: Entry[] = []): FullEntry | undefined {
    if (!entry) return undefined;
    switch (entry.type) {
      case 'team_name':
      case 'player_name':
        return { data: entry, names: [this.nameOrPlaceholder(entry.name)] };
      case 'player':
        return { data: entry, names: [this.getPlayerName(entry)] };
      case 'pre-registration-no-partner':
        return { data: entry, names: [this.translate(NO_PARTNER_KEY)] };
      case 'team':
        return { data: entry, players: members, names: members.map((member) => this.getPlayerName(member)) };
      default:
        return unreachable(entry);
    }
  }

  private liveEntry(id: EntryId): Observable<FullEntry | undefined> {
    if (!id) return of(undefined);
    const streams = this.context.streams;
    return streams.entry(id).pipe(
      switchMap((entry) =>
        entry?.type === 'team'
          ? this.liveMembers(entry).pipe(map((members) => this.toFullEntry(entry, members)))
          : of(this.toFullEntry(entry)),
      ),
    );
  }

  private liveMembers(team: TeamEntry): Observable<Entry[]> {
    const ids = memberIds(team);
    if (ids.length === 0) return of([]);
    const streams = this.context.streams;
    return combineLatest(ids.map((id) => streams.player(id))).pipe(map((members) => members.filter(isEntry)));
  }

  private liveAssignments(ids: EntryId[]): Observable<EntryRelation[]> {
    return this.context.currentTournamentId$.pipe(
      filter((tournamentId) => !!tournamentId),
      distinctUntilChanged(),
      switchMap((tournamentId) => this.context.streams.assignmentsByEntryId(tournamentId, ids)),
    );
  }
}
