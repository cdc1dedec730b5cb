import { inject } from '@angular/core';
import { filter, Subscription } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentDump } from '../../store/database/tournament-dump';
import { dumpOfClosedTransactions, type FedTournament } from './closed-dump';
import { ProDisplayService } from './pro-display.service';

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
