import type { ExportedEntry, TournamentExport } from '../../../store/export';
import { playedMatchesFromExport } from '../../../list/export/export-readers';

export interface LastMatchRow {
  matchId: string;
  left: ExportedEntry[];
  points: [number, number] | undefined;
  right: ExportedEntry[];
  end: number;
}

/** One row per played match of the documents' running groups, newest end first. */
export function lastMatchRows(documents: readonly TournamentExport[]): LastMatchRow[] {
  return documents
    .flatMap((document) =>
      [...playedMatchesFromExport(document).values()].map((view) => ({
        matchId: view.match._id,
        left: view.leftEntry ?? [],
        points: view.match.points,
        right: view.rightEntry ?? [],
        end: view.match.endTime ? Date.parse(view.match.endTime) : 0,
      })),
    )
    .sort((a, b) => b.end - a.end);
}
