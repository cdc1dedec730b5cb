// A running swiss tournament whose first round is announced on four courts, made through the
// engine's own manager in Node, with its event log ready to be written into a page's IndexedDB.
import { namedPlayers, seedTournament } from '../support/engine-seed';
import { eventLogDatabaseName } from '../../web/store/event-log/tournament-db-service';
import type { EventLogRows, SeededTournament } from '../support/swiss-tournament';

const PLAYERS = ['Anna', 'Ben', 'Clara', 'David', 'Emma', 'Felix', 'Greta', 'Hugo'];

/** Points first (the main column), then tie-breaks, so the standings widget draws value columns. */
const STANDINGS = {
  columns: ['points', 'bh1', 'goalsDiff', 'matchesWon'].map((_id) => ({ _id, visible: true, sort: true })),
  direction: 'ltr',
  hidePaused: false,
  hideRemoved: true,
};

export function tournamentOnCourts(id: string, sport = 'table_soccer', players = PLAYERS): Promise<SeededTournament> {
  return seedTournament({ id, sport }, async (tournaments) => {
    const manager = tournaments.manager;
    const tournamentId = tournaments.tournamentId();
    await manager.updateTournament({ name: 'Display Cup' });
    await manager.prepareForCheckIn();
    const discipline = await manager.addDisciplineWithStage('Singles', 'S', 'Swiss', 'single', 'swiss', {}, STANDINGS);
    await manager.addEntriesToDiscipline(namedPlayers(players), discipline._id);
    const stage = tournaments.reader.latestStageByDiscipline(discipline._id);
    await tournaments.finishCheckInForStage(stage._id, false);
    const courtCount = Math.min(4, players.length / 2);
    await manager.addCourts(courtCount);
    const courts = tournaments.reader.courtsByTournament(tournamentId).sort((a, b) => a.number - b.number);
    const matches = tournaments.reader.allNextMatches(tournamentId, { limit: courtCount, includePlanned: true });
    for (const [index, match] of matches.entries()) {
      if (!tournaments.reader.activeMatchByMatchId(match._id).length) await manager.assignMatch(match._id, courts[index]!._id);
    }
    await manager.announceAllMatches();
    return { disciplineId: discipline._id, stageId: stage._id };
  });
}

/** The rows as they lie in a signed-in user's own database, where the program looks once the user is known. */
export function inDatabaseOf(rows: EventLogRows, { sport, userId }: { sport: string; userId: string }): EventLogRows {
  return { ...rows, databaseName: eventLogDatabaseName(sport, userId) };
}
