import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { Entry, PlayerEntry, PlayerNameEntry, Stage } from '../../store/records/entities';
import type { UnknownPlayer, UnknownPlayersList } from './unknown-player';

/** The reader's queries the list of unknown players is built from. */
export type UnknownPlayersReader = Pick<
  TournamentReader,
  | 'tournamentId'
  | 'tournamentById'
  | 'disciplinesByTournament'
  | 'playersByDiscipline'
  | 'latestStageOrNullByDiscipline'
  | 'assignmentByEntryAndStageId'
  | 'standingsEntryInStage'
  | 'groupOrNullById'
>;

type KeptEntry = PlayerEntry | PlayerNameEntry;

/** Typed names, and players entered straight from a federation database (every reference outside `local`). */
function isUnknown(entry: Entry): entry is KeptEntry {
  if (entry.type === 'player_name') return true;
  return entry.type === 'player' && entry.reference.length > 0 && entry.reference.every((ref) => ref.database !== 'local');
}

/** The player's group and standings in the stage; a player the stage does not hold has neither. */
function placeInStage(reader: UnknownPlayersReader, entry: KeptEntry, stage: Stage) {
  let assignment;
  try {
    assignment = reader.assignmentByEntryAndStageId(entry._id, stage._id);
  } catch {
    return { group: '', row: undefined };
  }
  const group = assignment.groupId ? (reader.groupOrNullById(assignment.groupId)?.name ?? '') : '';
  const row = reader.standingsEntryInStage(assignment.entryId, stage._id) as { rank?: number; result?: number } | undefined;
  return { group, row };
}

/**
 * The unknown players of the open tournament in discipline order: name-only players carry their
 * standings `rank`, database players their `result`, both -1 without a standings row.
 */
export function unknownPlayersOfTournament(reader: UnknownPlayersReader, { idPrefix }: { idPrefix: string }): UnknownPlayersList {
  const tournamentId = reader.tournamentId();
  const tournament = reader.tournamentById(tournamentId);
  const players: UnknownPlayer[] = [];
  for (const discipline of reader.disciplinesByTournament(tournamentId)) {
    const stage = reader.latestStageOrNullByDiscipline(discipline._id);
    if (!stage) continue;
    const base = { disciplineName: discipline.name, disciplineShortName: discipline.shortName };
    for (const entry of reader.playersByDiscipline(discipline._id).filter(isUnknown)) {
      const { group, row } = placeInStage(reader, entry, stage);
      if (entry.type === 'player_name') {
        players.push({ ...base, _id: entry._id, name: entry.name, lastStageName: group, lastStageResult: row?.rank ?? -1 });
      } else {
        const source = entry.reference[0]!.database;
        players.push({ ...base, _id: entry._id, firstName: entry.firstName, lastName: entry.lastName, source, lastStageName: group, lastStageResult: row?.result ?? -1 });
      }
    }
  }
  return {
    _id: `${idPrefix}${tournamentId}`,
    tournamentId,
    tournamentName: tournament.name,
    tournamentDate: tournament.startTime ?? '',
    players,
  };
}
