import type { Translator } from '../../kit/atoms/labels';
import type { TournamentStatisticsDocument } from '../../management/statistics/tournament-statistics';
import { QUALIFICATION_GROUP_NAME } from '../../management/stage-manager/stage-manager';
import type { EntryId, Group, IsoTime, Match, MatchSide, Reannouncement } from '../../store/records/entities';

/** The calls of one side of a match: how often its entry was called, and when last. */
export interface ReannouncementNote {
  num: number;
  time: IsoTime;
}

const sideIds = (side: MatchSide | undefined): EntryId[] =>
  side === undefined || side === null ? [] : Array.isArray(side) ? side.filter((id): id is EntryId => !!id) : [side];

/** The side's most-called active record (the first on a tie); every call counts, also earlier cleared ones. */
export function reannouncementNote(records: readonly Reannouncement[], side: MatchSide | undefined): ReannouncementNote | undefined {
  const ids = sideIds(side);
  let best: Reannouncement | undefined;
  for (const record of records) {
    if (!record.active || !ids.includes(record.entryId)) continue;
    if (!best || record.reannouncements.length > best.reannouncements.length) best = record;
  }
  const last = best?.reannouncements.at(-1);
  return best && last ? { num: best.reannouncements.length, time: last.time } : undefined;
}

export interface GroupLabelSource {
  multiDiscipline: boolean;
  disciplineName?: { shortName: string; name: string };
  group?: Pick<Group, 'name' | 'order'>;
  /** The name of the group's stage: the one group a stage makes for itself goes by it, as on the print-outs. */
  stageName?: string;
}

/** "[M] Group 1" in a multi-discipline tournament, "Group 1" otherwise; empty until both are known. */
export function groupLabel(translate: Translator, { multiDiscipline, disciplineName, group, stageName }: GroupLabelSource): string {
  if (!disciplineName || !group) return '';
  const name =
    group.name === QUALIFICATION_GROUP_NAME && stageName
      ? stageName
      : group.name
        ? translate(group.name)
        : translate('COMMON-TOURNAMENT-GROUP_NAME', { index: group.order + 1 });
  return multiDiscipline ? `[${disciplineName.shortName}] ${name}` : name;
}

/** The average of the match's group, else of its stage, else of the tournament; 0 without statistics. */
export function averageMatchDuration(statistics: TournamentStatisticsDocument | null | undefined, match: Pick<Match, 'stageId' | 'groupId'> | undefined): number {
  if (!statistics || !match) return 0;
  const stage = statistics.stages.find((s) => s.stageId === match.stageId);
  const group = stage?.groups.find((g) => g.groupId === match.groupId);
  return group?.averageMatchDuration ?? stage?.averageMatchDuration ?? statistics.averageMatchDuration ?? 0;
}

/** The entry ids of both sides. */
export function matchEntryIds(match: Pick<Match, 'entries'>): EntryId[] {
  return match.entries.flatMap((side) => sideIds(side));
}
