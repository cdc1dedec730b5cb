import { SimplePlayer, NO_PARTNER_ID } from '../../kit/search/simple-player';
import { getTournamentModeConfig } from '../../modes/registry';
import type { BucketCategory } from '../../modes/core/buckets';
import type { Discipline, DisciplineId, Entry, EntryId, Stage } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { DisciplineAssignment } from './entry-flow-types';
import type { EntryFlowStrategy, Registration } from './entry-flow-types';

type StageReader = Pick<TournamentReader, 'latestStageOrNullByDiscipline' | 'stagesByDiscipline'>;

const OPEN_STAGE_STATES = new Set(['planned', 'group-creation']);

export function latestStage(discipline: { _id: DisciplineId }, reader: StageReader): Stage | undefined {
  return reader.latestStageOrNullByDiscipline(discipline._id);
}

export function bucketCategories(discipline: { _id: DisciplineId } | undefined, reader: StageReader): BucketCategory[] {
  if (!discipline) return [];
  return (latestStage(discipline, reader)?.options as { bucketCategories?: BucketCategory[] } | undefined)?.bucketCategories ?? [];
}

/** Players a team of the discipline needs: the stage's team size in a `byp` discipline, one otherwise. */
export function requiredPlayers(discipline: Pick<Discipline, '_id' | 'entryType'>, reader: StageReader): number {
  if (discipline.entryType !== 'byp') return 1;
  const size = (latestStage(discipline, reader)?.options as { numPlayersPerTeam?: number } | undefined)?.numPlayersPerTeam;
  return size || 2;
}

/** Check-in of the discipline's first stage is over. */
function firstStageClosed(discipline: Discipline, reader: StageReader): boolean {
  const first = reader.stagesByDiscipline(discipline._id)[0];
  return !!first && !OPEN_STAGE_STATES.has(first.state);
}

/** The discipline runs in a mode that takes no late entries. */
function disciplineClosed(discipline: Discipline, reader: StageReader): boolean {
  const stage = latestStage(discipline, reader);
  if (!stage || OPEN_STAGE_STATES.has(stage.state)) return false;
  return !getTournamentModeConfig(stage.tournamentMode).supportsLateCheckIn;
}

export function entryToSimplePlayer(entry: Entry | undefined, { allowNoPartner }: { allowNoPartner: boolean }): SimplePlayer {
  if (entry?.type === 'player') {
    const { _id, firstName, lastName, categories } = entry;
    const source = entry.reference?.[0]?.database;
    return { _id, firstName, lastName, categories, type: 'player', ...(source ? { source } : {}) };
  }
  // A team of a team-name discipline stands at the desk as its name, like a typed player name.
  if (entry?.type === 'player_name' || entry?.type === 'team_name') {
    return { _id: entry._id, firstName: entry.name, lastName: '', categories: [], type: entry.type };
  }
  if (allowNoPartner && (entry?.type === 'pre-registration-no-partner' || entry?._id === NO_PARTNER_ID)) return SimplePlayer.fromNoPartner();
  throw new Error('Entry is not a player');
}

export interface AssignmentLists {
  open: DisciplineAssignment[];
  checkedIn: DisciplineAssignment[];
}

interface AssignmentContext {
  disciplines: readonly Discipline[];
  strategy: EntryFlowStrategy;
  reader: StageReader & Pick<TournamentReader, 'entriesByIds'>;
}

function uniqueById<T extends { _id: string }>(items: T[]): T[] {
  const seen = new Set<string>();
  return items.filter((item) => !seen.has(item._id) && !!seen.add(item._id));
}

function playersOfRegistration(registration: Registration, reader: AssignmentContext['reader'], allowNoPartner: boolean) {
  const entries = reader.entriesByIds(registration.playerIds);
  const byId = new Map(entries.map((e) => [e._id, e]));
  return registration.playerIds.map((id: EntryId) =>
    id === NO_PARTNER_ID && allowNoPartner ? SimplePlayer.fromNoPartner() : entryToSimplePlayer(byId.get(id), { allowNoPartner }),
  );
}

/** What the selected players hold in each discipline: check-ins, open registrations and free disciplines. */
export function initDisciplineAssignments(players: readonly SimplePlayer[], { disciplines, strategy, reader }: AssignmentContext): AssignmentLists {
  const relations = uniqueById(players.flatMap((p) => strategy.assignmentsForPlayer(p._id)));
  const registrations = uniqueById(players.flatMap((p) => strategy.openRegistrationsForPlayer(p._id)));
  const open: DisciplineAssignment[] = [];
  const checkedIn: DisciplineAssignment[] = [];
  for (const discipline of disciplines) {
    const firstClosed = firstStageClosed(discipline, reader);
    const closed = disciplineClosed(discipline, reader);
    const own = relations.filter((r) => r.disciplineId === discipline._id);
    const pending = registrations.filter((r) => r.disciplineId === discipline._id);
    if (own.length === 0 && pending.length === 0 && !closed) {
      open.push({ discipline, players: [], disabled: false, incomplete: false });
      continue;
    }
    for (const relation of own) {
      checkedIn.push({
        assignmentId: relation._id, entryId: relation.entryId, discipline, disabled: firstClosed,
        players: playersOfRegistration(relation, reader, false),
        ...(relation.entryMeta?.bucketAssignments ? { bucketAssignments: relation.entryMeta.bucketAssignments } : {}),
      });
    }
    for (const registration of pending) {
      const registered = playersOfRegistration(registration, reader, true);
      open.push({
        assignmentId: registration._id, entryId: registration.entryId, discipline, disabled: false, players: registered,
        incomplete: registered.some((p) => p._id === NO_PARTNER_ID),
        ...(registration.entryMeta?.bucketAssignments ? { bucketAssignments: registration.entryMeta.bucketAssignments } : {}),
      });
    }
    if (strategy.mode === 'pre-registration' && !open.some((a) => a.discipline._id === discipline._id)) {
      open.push({ discipline, players: [], disabled: closed, incomplete: false });
    }
  }
  return { open, checkedIn };
}
