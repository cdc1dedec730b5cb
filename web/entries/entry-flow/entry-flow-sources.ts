import {
  BucketItem, CommandItem, DbPlayerItem, DisciplineItem, NoPartnerItem, PlayerNameItem, PreRegistrationEntryItem, type SearchItem,
} from '../../kit/search/search-item';
import {
  createSearchSource, excludeFromSource, withPinnedItems, withSourceHeader, type SearchSource,
} from '../../kit/search/search-source';
import type { SimplePlayer } from '../../kit/search/simple-player';
import type { BucketCategory } from '../../modes/core/buckets';
import type { Discipline, Entry } from '../../store/records/entities';
import type { DisciplineAssignment } from './entry-flow-types';

export type Translate = (key: string, params?: Record<string, unknown>) => string;

export const PRE_REGISTRATION_LIMIT = 1000;

export interface PreparedBase {
  source: SearchSource;
  size: number;
}

export const noDatabaseCommand = (translate: Translate) =>
  CommandItem.fromData('no-database', 'link_off', translate('CHECK_IN-COMMAND-ENTRY_NO_DATABASE'), 'muted');

/** Database players, the tournament's own players without a database, and the names saved in this flow. */
export function buildPlayerBase(
  { dbPlayers, tournamentPlayers, savedNames }: { dbPlayers: readonly SimplePlayer[]; tournamentPlayers: readonly Entry[]; savedNames: readonly SimplePlayer[] },
  translate: Translate,
): PreparedBase {
  const items: SearchItem[] = [
    ...dbPlayers.map(DbPlayerItem.fromPlayer),
    ...tournamentPlayers.flatMap((entry) =>
      entry.type === 'player' && !(entry.reference?.length) ? [PlayerNameItem.fromPlayer(entry)] : [],
    ),
    ...savedNames.map((player) => PlayerNameItem.fromSimplePlayer(player)),
  ];
  const source = createSearchSource({ id: 'players', items });
  return {
    source: withPinnedItems(source, { suffix: [{ item: noDatabaseCommand(translate), visibility: 'query-only' }] }),
    size: items.length,
  };
}

export function preRegistrationSearchText(entry: Entry, members: readonly Entry[]): string {
  switch (entry.type) {
    case 'player':
      return `${entry.firstName} ${entry.lastName}`;
    case 'player_name':
    case 'team_name':
      return entry.name;
    case 'pre-registration-no-partner':
      return 'N.N.';
    case 'team':
      return members.map((m) => preRegistrationSearchText(m, [])).join(' / ');
  }
}

export function buildPreRegistrationBase(
  entries: readonly Entry[], completed: ReadonlySet<string>, membersOf: (entry: Entry) => Entry[], translate: Translate,
): PreparedBase {
  const items = entries
    .filter((entry) => !completed.has(entry._id))
    .map((entry) => PreRegistrationEntryItem.fromEntry(preRegistrationSearchText(entry, membersOf(entry)), entry));
  const source = createSearchSource({
    id: 'pre-registrations', items, limit: PRE_REGISTRATION_LIMIT,
    header: translate('CHECK_IN-SEARCH_FIELD_LIST_HEADER-pre-registrations'),
  });
  return { source, size: items.length };
}

export function partnerSource(
  base: PreparedBase, excluded: ReadonlySet<string>, { noPartner, header }: { noPartner: boolean; header: string },
): SearchSource {
  const prefix = noPartner ? [{ item: NoPartnerItem.create(), visibility: 'empty-query-only' as const }] : [];
  return withSourceHeader(withPinnedItems(excludeFromSource(base.source, excluded), { prefix }), header);
}

export function optionsSource(label: string): SearchSource {
  return createSearchSource({ id: 'player-options', items: [CommandItem.fromData('remove', 'delete', label, '')] });
}

export function disciplineItem(assignment: DisciplineAssignment, label: string, { openList }: { openList: boolean }) {
  const holds = assignment.players.length > 0;
  return DisciplineItem.fromDiscipline(
    assignment.assignmentId ?? assignment.discipline._id,
    assignment.discipline,
    holds ? label : assignment.discipline.name,
    holds && (!openList || !assignment.incomplete),
    assignment.disabled,
    openList && !!assignment.incomplete,
  );
}

export function commandSource(id: string, icon: string, label: string): SearchSource {
  const source = createSearchSource({ id: 'discipline-commands', items: [] });
  return withPinnedItems(source, { suffix: [{ item: CommandItem.fromData(id, icon, label, ''), visibility: 'always' }] });
}

export function bucketSource(category: BucketCategory, translate: Translate): SearchSource {
  const notSet = BucketItem.notSet(translate('COMMON-NOT_SET'), category.categoryId);
  const items = category.buckets.map((bucket) =>
    BucketItem.fromBucket(
      `bucket:${category.categoryId}:${bucket.bucketId}`, bucket.bucketId ?? '', category.categoryId,
      { bucketId: bucket.bucketId, name: bucket.name ?? '', code: bucket.code ?? '', color: bucket.color ?? 'muted' },
      bucket.name ?? '',
    ),
  );
  return createSearchSource({
    id: `buckets:${category.categoryId}`,
    items: [notSet, ...items],
    header: translate(`COMMON-BUCKET_CATEGORIES-${category.categoryId}`),
  });
}

export const sortByOrder = (a: { discipline: Discipline }, b: { discipline: Discipline }) => a.discipline.order - b.discipline.order;

export function listSource(id: string, items: SearchItem[], header: string): SearchSource {
  return { id, search: (query) => ({ header, items: filterItems(items, query) }) };
}

/** The discipline lists are short: a plain word match keeps their order. */
function filterItems(items: SearchItem[], query: string): SearchItem[] {
  const words = query.toLowerCase().split(/\s+/).filter(Boolean);
  if (words.length === 0) return items;
  return items.filter((item) => words.every((word) => item.searchText.toLowerCase().includes(word)));
}
