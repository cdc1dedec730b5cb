import type { DisciplineId, EntryId } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { ImportTarget } from './import-result';

type Reader = Pick<TournamentReader, 'preRegistrationsByDiscipline' | 'entriesByDiscipline'>;

/**
 * Entries and players the discipline holds already. Deactivated entries count as well: their players
 * still belong to a team of the discipline and must not join a second one.
 */
export function existingIdsFor(target: ImportTarget, disciplineId: DisciplineId, reader: Reader): Set<EntryId> {
  if (target === 'pre-registration') {
    return new Set(reader.preRegistrationsByDiscipline(disciplineId).flatMap((p) => [p.entryId, ...p.playerIds]));
  }
  return new Set(
    reader.entriesByDiscipline(disciplineId, { includeDeactivated: true }).flatMap((entry) => [
      entry._id,
      ...(entry.type === 'team' ? entry.players.filter((id): id is EntryId => !!id) : []),
    ]),
  );
}
