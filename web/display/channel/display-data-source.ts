import type { Observable } from 'rxjs';

import type { PelDisplayConfig } from '../config';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { Transaction } from '../../store/transactions/transaction';
import type { DisplayState, MainConfig } from './display-channel-messages';

/** Where a display's tournament, configuration and state come from. */
export interface DisplayDataSource {
  readonly onFullTournamentUpdate: Observable<TournamentDump>;
  readonly onTransactionUpdate: Observable<Transaction[]>;
  readonly onTournamentClosed: Observable<string>;
  readonly onStateUpdate: Observable<DisplayState>;
  readonly onMainConfigUpdate: Observable<MainConfig>;
  readonly onRequestState: Observable<void>;
  init(): void;
  registerDisplay(displayId: string, state: DisplayState | undefined, tournamentId: string | undefined): void;
  registerEditor(editorId: string): void;
  sendCurrentState(displayId: string, state: DisplayState | undefined): void;
  unregisterDisplay(displayId: string): void;
  requestTournamentFullTournament(displayId: string, tournamentId: string): void;
  requestTransactionsSince(displayId: string, tournamentId: string, transactionNumber: number): void;
  updateDisplayConfig(config: PelDisplayConfig): void;
}
