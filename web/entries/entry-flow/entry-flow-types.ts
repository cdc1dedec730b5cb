import type { Observable } from 'rxjs';

import type { SimplePlayer } from '../../kit/search/simple-player';
import type {
  BucketAssignment, Discipline, DisciplineEntryType, DisciplineId, Entry, EntryId, EntryRelation, PreRegistration,
} from '../../store/records/entities';

export type EntryFlowState = 'player-search' | 'player-options' | 'partner-search' | 'select-discipline' | 'select-bucket';

export interface EntryFlowConfig {
  sdcPossible: boolean;
  sdc: boolean;
  globalEntryType: DisciplineEntryType | undefined;
  playersPerTeam: number;
  multiDiscipline: boolean;
  playerInputPossible: boolean;
}

export const DEFAULT_FLOW_CONFIG: EntryFlowConfig = {
  sdcPossible: false,
  sdc: false,
  globalEntryType: undefined,
  playersPerTeam: 2,
  multiDiscipline: false,
  playerInputPossible: false,
};

/** The flow's working copy of what the selected players hold in one discipline. */
export interface DisciplineAssignment {
  assignmentId?: string;
  entryId?: EntryId;
  discipline: Discipline;
  /** Empty: not registered; for a stored registration, to be removed. */
  players: SimplePlayer[];
  disabled: boolean;
  incomplete?: boolean;
  /** Absent: the stored buckets stay as they are. */
  bucketAssignments?: BucketAssignment[];
}

export interface PersistAssignmentsRequest {
  open: readonly DisciplineAssignment[];
  checkedIn: readonly DisciplineAssignment[];
  selectedPlayers: readonly SimplePlayer[];
  playersPerTeam: number;
  playerDbActive: boolean;
  onNameEntrySaved: (player: SimplePlayer) => void;
  raiseError: (key: string, params?: Record<string, unknown>) => void;
}

export type Registration = EntryRelation | PreRegistration;

/** What differs between registering ahead of the event and checking in at the desk. */
export interface EntryFlowStrategy {
  readonly mode: 'check-in' | 'pre-registration';
  readonly allowsNoPartner: boolean;
  readonly preRegistrationEntries$: Observable<Entry[]> | undefined;
  tournamentNamedPlayers(): Entry[];
  partnerSearchBlacklist(sdc: boolean, disciplineId: DisciplineId | undefined): EntryId[];
  assignmentsForPlayer(playerId: EntryId): EntryRelation[];
  openRegistrationsForPlayer(playerId: EntryId): PreRegistration[];
  registrationsForDuplicateCheck(playerId: EntryId): Registration[];
  existingRegistrationPlayers(
    open: readonly DisciplineAssignment[], checkedIn: readonly DisciplineAssignment[], discipline: DisciplineId | undefined,
  ): SimplePlayer[] | undefined;
  completedPreRegistrationEntryIds(): ReadonlySet<EntryId>;
  completePreRegistration(discipline: Discipline, entry: Entry): Promise<void>;
  persistAssignments(request: PersistAssignmentsRequest): Promise<void>;
}
