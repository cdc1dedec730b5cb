import type { ExportedCourt, ExportedEntry, ExportedMatch, TournamentExport } from '../../store/export';
import type { RoundNameParams } from '../../store/records/entities';

// Small pure readers of the version 21 export document; none changes its input.

export function withoutHash<T extends object>(record: T): Omit<T, 'hash'> {
  const { hash: _hash, ...rest } = record as T & { hash?: unknown };
  return rest;
}

/** The group's fields whose JSON text differs from the stage's; nothing when none differs. */
export function optionOverrides(
  stageOptions: Record<string, unknown>,
  groupOptions: Record<string, unknown>,
): Record<string, unknown> | undefined {
  const overrides = Object.entries(groupOptions).filter(
    ([key, value]) => JSON.stringify(value) !== JSON.stringify(stageOptions[key]),
  );
  return overrides.length ? Object.fromEntries(overrides) : undefined;
}

export interface ReducedStandingsConfig {
  columns: { _id: string; sort: unknown; visible: unknown }[];
  direction: unknown;
  hidePaused: unknown;
  hideRemoved: unknown;
}

interface StandingsConfigLike {
  columns?: { _id: string; sort?: unknown; visible?: unknown }[];
  direction?: unknown;
  hidePaused?: unknown;
  hideRemoved?: unknown;
}

export function reduceStandingsConfig(config: StandingsConfigLike | undefined): ReducedStandingsConfig {
  if (!config) return { columns: [], direction: 'rtl', hidePaused: false, hideRemoved: false };
  return {
    columns: (config.columns ?? []).map(({ _id, sort, visible }) => ({ _id, sort, visible })),
    direction: config.direction,
    hidePaused: config.hidePaused,
    hideRemoved: config.hideRemoved,
  };
}

/** The round-name key of the export document read back into `name` and `nameParams`. */
export function parseRoundNameKey(key: string | undefined, index: number): { name?: string; nameParams?: RoundNameParams } {
  if (!key || key === String(index + 1)) return {};
  let parts = /^FINALS-1-(\d+)$/.exec(key);
  if (parts) return { name: 'FINALS', nameParams: { denominator: Number(parts[1]) } };
  parts = /^(WINNER_BRACKET|LOSER_BRACKET)-(\d+)$/.exec(key);
  if (parts) return { name: parts[1], nameParams: { index: Number(parts[2]) } };
  parts = /^DIRECT_PLAYOFFS_PLACE-(\d+)-(\d+)$/.exec(key);
  if (parts) return { name: 'DIRECT_PLAYOFFS_PLACE', nameParams: { winner: Number(parts[1]), loser: Number(parts[2]) } };
  return { name: key };
}

/** Everything before the last blank is the first name. */
export function splitFullName(text: string): { firstName: string; lastName: string } {
  const trimmed = text.trim();
  const blank = trimmed.lastIndexOf(' ');
  if (blank < 0) return { firstName: trimmed, lastName: '' };
  return { firstName: trimmed.slice(0, blank), lastName: trimmed.slice(blank + 1) };
}

export interface PlayedMatchView {
  disciplineId: string;
  disciplineName: string;
  disciplineShortName: string;
  stageId: string;
  stageName: string;
  groupId: string;
  groupName: string;
  groupOrder: number;
  roundId: string;
  roundName: string;
  match: ExportedMatch;
  leftEntry?: ExportedEntry[];
  rightEntry?: ExportedEntry[];
  leftHasReannouncement: boolean;
  rightHasReannouncement: boolean;
  courts: ExportedCourt[];
}

// One index per document and task: a pass over many matches builds it once, a later call sees changes.
const entryIndexes = new WeakMap<TournamentExport, Map<string, ExportedEntry>>();

function entryIndex(document: TournamentExport): Map<string, ExportedEntry> {
  let index = entryIndexes.get(document);
  if (!index) {
    index = new Map(document.entries.map((entry) => [entry._id, entry]));
    entryIndexes.set(document, index);
    queueMicrotask(() => entryIndexes.delete(document));
  }
  return index;
}

function sideEntries(document: TournamentExport, side: ExportedMatch['entries'][number]): ExportedEntry[] | undefined {
  if (!side || (Array.isArray(side) && side.length === 0)) return undefined;
  const ids = (Array.isArray(side) ? side : [side]).filter((id): id is string => !!id);
  const index = entryIndex(document);
  return ids.map((id) => index.get(id)).filter((entry): entry is ExportedEntry => !!entry);
}

/** The played matches of the running groups of running stages, in document order. */
export function playedMatchesFromExport(document: TournamentExport): Map<string, PlayedMatchView> {
  const played = new Map<string, PlayedMatchView>();
  for (const discipline of document.disciplines)
    for (const stage of discipline.stages.filter((s) => s.state === 'running'))
      for (const group of stage.groups.filter((g) => g.state === 'running'))
        for (const round of group.rounds)
          for (const match of round.matches.filter((m) => m.state === 'played')) {
            const [left, right] = [sideEntries(document, match.entries[0]), sideEntries(document, match.entries[1])];
            const calls = document.reannouncements.filter((call) => call.matchId === match._id && call.active);
            const called = (side?: ExportedEntry[]) => !!side && calls.some((call) => side.some((e) => e._id === call.entryId));
            played.set(match._id, {
              disciplineId: discipline._id,
              disciplineName: discipline.name,
              disciplineShortName: discipline.shortName,
              stageId: stage._id,
              stageName: stage.name,
              groupId: group._id,
              groupName: group.name ?? '',
              groupOrder: group.order,
              roundId: round._id,
              roundName: round.name || String(round.index + 1),
              match,
              leftEntry: left,
              rightEntry: right,
              leftHasReannouncement: called(left),
              rightHasReannouncement: called(right),
              courts: document.courts.filter((court) => court.currentMatchId === match._id),
            });
          }
  return played;
}
