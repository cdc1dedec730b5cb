import { SeedBuilder, type SeedReader } from '../../management/seeding';
import type { StandingsRow } from '../../store/records/entities';

/** One entry of the ranking that poules are dealt from. */
export interface RankedEntry {
  entryId: string;
  rank: number;
}

/**
 * The source stage's standings of one discipline as one ranking, place by place across groups:
 * every group's winner first (ranked among themselves as the seed builder ranks them), then every
 * runner-up, and so on, so that a group's last never outranks another group's winner.
 */
export function rankAcrossGroups(reader: SeedReader, stageId: string, disciplineId: string): RankedEntry[] {
  const builder = new SeedBuilder(reader, stageId);
  const grouped = builder.getEntriesForGroup({ source: { disciplineId } });
  const total = grouped.reduce((sum, rows) => sum + rows.length, 0);
  const ranked: StandingsRow[] = [];
  for (let position = 0; position < total; position++) {
    const [row] = builder.selectPlaceRange(grouped, position, 1).flat();
    if (row) ranked.push(row);
  }
  return ranked.map((row, index) => ({ entryId: row.entryId, rank: index + 1 }));
}
