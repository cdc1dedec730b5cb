import { customAlphabet, nanoid } from 'nanoid';
import type {
  CourtId,
  DisciplineId,
  EntryId,
  GroupId,
  MatchId,
  StageId,
  TournamentId,
} from './entities';

const ID_ALPHABET = '0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
// nanoid draws from a cryptographic source and rejects out-of-range bytes,
// so every character is uniform over the alphabet.
const drawIdBody = customAlphabet(ID_ALPHABET, 13);

/** Id of a tournament, discipline, stage, group, round, match or court: "pel:" + 13 letters and digits. */
export function generateId(): string {
  return `pel:${drawIdBody()}`;
}

/** 21 characters of A–Z, a–z, 0–9, "_" and "-". */
export function generateInternalId(): string {
  return nanoid(21);
}

export function entryRelationId(
  entryId: EntryId,
  disciplineId: DisciplineId,
  stageId: StageId,
): string {
  return `${entryId}-${disciplineId}-${stageId}`;
}

export function preRegistrationId(
  entryId: EntryId,
  tournamentId: TournamentId,
  disciplineId: DisciplineId,
): string {
  return `${entryId}-${tournamentId}-${disciplineId}`;
}

export function courtAssignmentId(courtId: CourtId, tournamentId: TournamentId): string {
  return `${courtId}_${tournamentId}`;
}

export function reannouncementId(matchId: MatchId, entryId: EntryId): string {
  return `${matchId}_${entryId}`;
}

export function entryFeePaymentId(playerId: EntryId, disciplineId: DisciplineId): string {
  return `${playerId}_${disciplineId}`;
}

export function standingsRowId(groupId: GroupId, entryId: EntryId): string {
  return `${groupId}_${entryId}`;
}
