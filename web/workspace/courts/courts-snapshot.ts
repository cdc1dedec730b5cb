import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { DisciplineId, Group, TournamentId } from '../../store/records/entities';
import type { CourtsSnapshot } from './courts-form';

/**
 * The courts, the disciplines a court can serve and their groups. Disciplines and groups come from
 * the same stage, the latest one that is not cancelled, so that no court is given the groups of a
 * cancelled stage.
 */
export function readCourtsSnapshot(reader: TournamentReader, tournamentId: TournamentId): CourtsSnapshot {
  const disciplines = reader.runningDisciplinesByTournament(tournamentId, { excludeFinished: true });
  const groupsByDiscipline = new Map<DisciplineId, Group[]>();
  for (const discipline of disciplines) {
    const stage = reader.latestStageByDiscipline(discipline._id, { includeCancelled: false });
    const groups = [...reader.groupsByStage(stage._id)].sort((a, b) => a.order - b.order);
    if (groups.length) groupsByDiscipline.set(discipline._id, groups);
  }
  return {
    tournamentId,
    disciplines,
    groupsByDiscipline,
    courts: [...reader.courtsByTournament(tournamentId)].sort((a, b) => a.number - b.number),
    assignments: reader.courtAssignmentsByTournament(tournamentId),
  };
}
