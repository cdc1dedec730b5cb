import type { IsoTime, MatchSide, MatchState, Tournament, TournamentOptions } from './entities';

export function defaultTournamentOptions(): TournamentOptions {
  return {
    vbdAppEnabled: false,
    appCheckInAllowed: false,
    disableSingleDisciplineCheckInMode: false,
    shareOnResultPage: false,
    multiDisciplineTournament: false,
    matchAnnouncement: 'automatic',
    activeMatchSize: 'normal',
    longMatchIndicatorEnabled: true,
    longMatchIndicatorThreshold: 0,
    preRegistration: false,
    preRegistrationPublicWaitlist: false,
  };
}

export type TournamentInit = Partial<Tournament> & Pick<Tournament, '_id' | 'sport'>;

/** A new tournament record: members not given take their creation values. */
export function createTournamentRecord(init: TournamentInit, now: IsoTime): Tournament {
  return {
    name: '',
    description: '',
    startTime: now,
    endTime: now,
    entryFee: false,
    adminIds: [],
    state: 'planned',
    createdAt: now,
    updatedAt: now,
    ...init,
    numTablesPlanned: init.numTablesPlanned || 1,
    options: { ...defaultTournamentOptions(), ...init.options },
  };
}

const sideIncomplete = (side: MatchSide) =>
  side === null ||
  side === undefined ||
  (Array.isArray(side) && side.some((member) => member === null || member === undefined));

/** A new match's state from its sides: a bye, incomplete while a side or team slot is empty, else open. */
export function initialMatchState(entries: readonly MatchSide[]): MatchState {
  if (entries.length < 2) return 'bye';
  return entries.some(sideIncomplete) ? 'incomplete' : 'open';
}
