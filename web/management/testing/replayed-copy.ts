import { PersistenceService } from '../../store/persistence/persistence-service';
import type { TournamentId } from '../../store/records/entities';
import { withoutBookkeeping } from '../../store/changes/partial-record';
import { TournamentDatabase } from '../../store/database/tournament-database';
import { StandingsCalculator } from '../standings/standings-calculator';

/**
 * A second engine instance rebuilt from the JSON of the live one's stored chain, as a reopened
 * tournament is. The live standings are settled first, so both can be compared at once.
 */
export async function replayedCopy(live: PersistenceService, tournamentId: TournamentId): Promise<PersistenceService> {
  const transactions = JSON.parse(JSON.stringify(live.changeHandler.getTransactionLog()));
  await live.standingsSettled();
  const copy = new PersistenceService(new TournamentDatabase(tournamentId, false), { manualMode: true, standings: StandingsCalculator });
  await copy.loadTournament(transactions);
  return copy;
}

/** The whole content of a tournament, with its standings rows group by group in their order. */
export function engineState(persistence: PersistenceService, tournamentId: TournamentId) {
  const { exportDate: _date, standings: _unordered, ...content } = persistence.dump('test', 'petanque');
  const standings = persistence.reader
    .groupsByTournament(tournamentId)
    .map((group) => [group._id, persistence.reader.standingsByGroup(group._id, { includeDeactivated: true }).map(withoutBookkeeping)] as const);
  return { ...content, standings };
}
