import type { Group, MatchSide, Reannouncement } from '../../../store/records/entities';

/** The entry ids of one side of a match: an entry id or a list of them. */
export function sideEntryIds(side: MatchSide | undefined): string[] {
  if (side === undefined || side === null) return [];
  return (Array.isArray(side) ? side : [side]).filter((id): id is string => typeof id === 'string' && id !== '');
}

/**
 * The entries with an open call: only an active record with at least one call not yet cleared
 * marks a side, so a cleared or withdrawn reannouncement stops flashing.
 */
export function entriesWithOpenCall(records: readonly Reannouncement[]): Set<string> {
  return new Set(
    records.filter((record) => record.active && (record.reannouncements ?? []).some((call) => !call.cleared)).map((record) => record.entryId),
  );
}

export function sideHasOpenCall(side: MatchSide | undefined, records: readonly Reannouncement[]): boolean {
  const open = entriesWithOpenCall(records);
  return sideEntryIds(side).some((id) => open.has(id));
}

export interface OriginTextInput {
  showDiscipline: boolean;
  showGroup: boolean;
  multiDiscipline: boolean | undefined;
  shortName: string | undefined;
  group: Pick<Group, 'name' | 'order'> | undefined;
  /** Translates a key with parameters. */
  translate: (key: string, params?: Record<string, unknown>) => string;
}

/** "[short name] " in a multi-discipline tournament, then the group name; empty until all is known. */
export function originText({ showDiscipline, showGroup, multiDiscipline, shortName, group, translate }: OriginTextInput): string {
  if (multiDiscipline === undefined || !shortName || !group) return '';
  const discipline = showDiscipline && multiDiscipline ? `[${shortName}] ` : '';
  const groupName = showGroup ? (group.name ? translate(group.name) : translate('COMMON-TOURNAMENT-GROUP_NAME', { index: group.order + 1 })) : '';
  return discipline + groupName;
}
