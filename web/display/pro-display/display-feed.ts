import { inject } from '@angular/core';
import { filter, firstValueFrom, race, Subscription, timer } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { TournamentStreams } from '../../store/reader/tournament-streams';
import { TRANSACTION_CLOSE_DELAY_MS, type ChangeHandler } from '../../store/transactions/change-handler';
import type { Transaction } from '../../store/transactions/transaction';
import { ProDisplayService } from './pro-display.service';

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

/**
 * The tournament page's feeding of the display windows: the dump when the tournament has loaded,
 * every transaction at once, and answers to the displays' requests. Create it in an injection context.
 */
export class DisplayFeed {
  private readonly log = Logger.get('TournamentComponent');
  private readonly service = inject(ProDisplayService);
  private wiring = new Subscription();

  /** Ends the previous wiring first, so every request is answered once and every transaction forwarded once. */
  initDisplays(tournamentId: string, tournament: FedTournament): void {
    this.wiring.unsubscribe();
    this.wiring = new Subscription();
    this.log.info(`initDisplays(${tournamentId})`);
    this.whenClosed(tournament, (dump) => this.service.initTournament(tournamentId, dump));
    this.wiring.add(
      tournament.streams.transactionStream.subscribe((transaction) => this.service.sendTournamentUpdate(tournamentId, [transaction])),
    );
    this.wiring.add(
      this.service
        .fullTournamentUpdateRequestedSubject()
        .pipe(filter((request) => !('tournamentId' in request) || request.tournamentId === tournamentId))
        .subscribe(() => this.whenClosed(tournament, (dump) => this.service.sendFullTournamentUpdate(tournamentId, dump))),
    );
    this.wiring.add(
      this.service
        .transactionsRequestedSubject()
        .pipe(filter((request) => request.tournamentId === tournamentId))
        .subscribe((request) => {
          tournament
            .getTransactionsSince(request.transactionNumber)
            .then((transactions) => this.service.sendTournamentUpdate(tournamentId, transactions))
            .catch((error) => this.log.error('Reading the requested transactions failed', error));
        }),
    );
  }

  /** Sends the dump once its transactions are closed, unless the wiring ended meanwhile. */
  private whenClosed(tournament: FedTournament, send: (dump: TournamentDump) => void): void {
    const wiring = this.wiring;
    dumpOfClosedTransactions(tournament)
      .then((dump) => {
        if (!wiring.closed) send(dump);
      })
      .catch((error) => this.log.error('Reading the tournament for the displays failed', error));
  }

  closeTournament(tournamentId: string): void {
    this.wiring.unsubscribe();
    if (tournamentId) this.service.closeTournament(tournamentId);
  }
}
