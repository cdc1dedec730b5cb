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

export type DurationFormat = 'letter' | 'clock';

export interface DurationPart {
  value: number;
  unit: 'd' | 'h' | 'm' | 's';
  title: string;
}

const UNITS: [DurationPart['unit'], string][] = [
  ['d', 'Days'],
  ['h', 'Hours'],
  ['m', 'Minutes'],
  ['s', 'Seconds'],
];

/** Elapsed time in parts, rounded up to 5 s, from the first part above zero (seconds always count). */
export function durationParts(elapsedMs: number): DurationPart[] {
  const s = 5 * Math.ceil(elapsedMs / 1000 / 5);
  const values = [Math.floor(s / 86_400), Math.floor(s / 3_600) % 24, Math.floor(s / 60) % 60, s % 60];
  const first = values.findIndex((value, index) => value > 0 || index === 3);
  return values.slice(first).map((value, index) => ({ value, unit: UNITS[first + index]![0], title: UNITS[first + index]![1] }));
}

/** `clock`: 00:25, 01:05, 01:02:05; a single part gets a 0 in front. */
export function clockText(parts: DurationPart[]): string {
  const values = parts.map((part) => part.value);
  if (values.length === 1) values.unshift(0);
  return values.map((value) => String(value).padStart(2, '0')).join(':');
}

/** `letter`: at most the first two parts, such as 1 m 5 s. */
export function letterParts(parts: DurationPart[]): DurationPart[] {
  return parts.slice(0, 2);
}
