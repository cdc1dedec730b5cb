// Builds small tournaments for the store's tests and benchmark.
import type { PersistenceOptions } from '../transactions/change-handler';
import { ChangeHandler } from '../transactions/change-handler';
import type { Entry, EntryId, Match, MatchSide, TournamentId } from '../records/entities';
import { initialMatchState, createTournamentRecord } from '../records/records';
import { TournamentDatabase } from '../database/tournament-database';
import { TournamentReader } from '../reader/tournament-reader';
import { TournamentStreams } from '../reader/tournament-streams';
import { TournamentWriter } from '../writer/tournament-writer';

export const TEST_TOURNAMENT_ID: TournamentId = 'pel:TESTTOURNAMENT';
export const FIXED_NOW = Date.UTC(2026, 4, 1, 18, 30);

export interface TestStore {
  db: TournamentDatabase;
  reader: TournamentReader;
  streams: TournamentStreams;
  changeHandler: ChangeHandler;
  writer: TournamentWriter;
}

/** An empty engine for one tournament; manual mode unless asked otherwise. */
export function openTestStore(
  options: PersistenceOptions = {},
  tournamentId = TEST_TOURNAMENT_ID,
): TestStore {
  const db = new TournamentDatabase(tournamentId, true);
  const reader = new TournamentReader(db);
  const streams = new TournamentStreams(db, reader);
  const timestampGenerator = options.timestampGenerator ?? { now: () => FIXED_NOW };
  const changeHandler = new ChangeHandler(db, streams, {
    manualMode: true,
    ...options,
    timestampGenerator,
  });
  const writer = new TournamentWriter(db, changeHandler, timestampGenerator);
  return { db, reader, streams, changeHandler, writer };
}

export function player(id: EntryId, firstName = id, lastName = 'Player'): Entry {
  return { _id: id, type: 'player', firstName, lastName, categories: [], reference: [] };
}

export function team(id: EntryId, players: (EntryId | null)[]): Entry {
  return { _id: id, type: 'team', players };
}

export function newMatch(_id: string, entries: MatchSide[]): Partial<Match> & { _id: string } {
  const entryIds = entries
    .flatMap((side) => (Array.isArray(side) ? side : [side]))
    .filter((id): id is EntryId => !!id);
  return {
    _id,
    entries,
    entryIds,
    state: initialMatchState(entries),
    encounters: [],
    confirmations: [],
    adminConfirmation: false,
  };
}

/** A running tournament with one single discipline, a stage, a group, a round and the given players checked in. */
export async function seedTournament(
  store: TestStore,
  playerIds: EntryId[] = ['p1', 'p2', 'p3', 'p4'],
) {
  const { writer } = store;
  const tournament = await writer.addTournament(
    createTournamentRecord(
      { _id: store.db.tournamentId, sport: 'petanque', name: 'Cup' },
      new Date(FIXED_NOW).toISOString(),
    ),
  );
  const tid = tournament._id;
  const discipline = await writer.addDiscipline(tid, {
    name: 'Singles',
    shortName: 'S',
    entryType: 'single',
  });
  const stage = await writer.addStage(tid, [discipline._id], {
    name: 'Preliminary',
    tournamentMode: 'swiss',
    options: {},
    standingsConfig: {},
  });
  const group = await writer.addGroup(tid, [discipline._id], stage._id, {
    name: 'COMMON-QUALIFICATION',
    state: 'running',
  });
  await writer.addEntriesToDiscipline(
    playerIds.map((id) => player(id)),
    tid,
    discipline._id,
    stage._id,
    group._id,
  );
  const round = await writer.addRound(tid, stage._id, group._id, group.order, { index: 0 });
  return { tid, discipline, stage, group, round };
}
