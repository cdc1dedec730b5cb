import { firstValueFrom, race, timer } from 'rxjs';

import type { TournamentDump } from '../../store/database/tournament-dump';
import type { TournamentStreams } from '../../store/reader/tournament-streams';
import { TRANSACTION_CLOSE_DELAY_MS, type ChangeHandler } from '../../store/transactions/change-handler';
import type { Transaction } from '../../store/transactions/transaction';

/** What the feed needs of the open tournament. */
export interface FedTournament {
  readonly streams: Pick<TournamentStreams, 'transactionStream'>;
  readonly persistence: { readonly changeHandler: Pick<ChangeHandler, 'collecting'> };
  getDump(): TournamentDump;
  getTransactionsSince(number: number): Promise<Transaction[]>;
}

/**
 * The dump once no transaction is being collected. A dump taken inside the collecting window holds
 * changes under the previous transaction number: the display would replay them again when that
 * transaction arrives and fall out of step with every later one.
 */
export async function dumpOfClosedTransactions(tournament: Omit<FedTournament, 'getTransactionsSince'>): Promise<TournamentDump> {
  while (tournament.persistence.changeHandler.collecting) {
    await firstValueFrom(race(tournament.streams.transactionStream, timer(TRANSACTION_CLOSE_DELAY_MS)));
  }
  return tournament.getDump();
}
