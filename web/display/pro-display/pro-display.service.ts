import { inject, Injectable } from '@angular/core';
import { toObservable } from '@angular/core/rxjs-interop';
import { distinctUntilChanged, merge, skip, type Observable } from 'rxjs';

import { validateDisplayConfigStructure, type PelDisplayConfig } from '../config';
import { BroadcastChannelService } from '../channel/broadcast-channel.service';
import {
  DisplayChannelMessage as M,
  type DisplayHelloMessage,
  type DisplayState,
  type DisplayWidgetControlValues,
  type EditorHelloMessage,
  type FullTournamentRequest,
  type TransactionsRequest,
} from '../channel/display-channel-messages';
import { Logger } from '../../shell/logging';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { Transaction } from '../../store/transactions/transaction';
import { ResultPageService } from '../../sync/account/result-page/result-page.service';
import { USER_DB_SERVICE } from '../../sync/user-documents/provide-user-documents';

/**
 * The main window's end of the display channel: announces the open tournament, forwards its
 * transactions, answers hellos with the configuration and each display's state, and stores what
 * an editor saves as the user's display configuration.
 */
@Injectable({ providedIn: 'root' })
export class ProDisplayService {
  private readonly log = Logger.get('ProDisplayService');
  private readonly channel = inject(BroadcastChannelService);
  private readonly userDb = inject(USER_DB_SERVICE);
  private readonly resultPage = inject(ResultPageService);
  private readonly displays = new Map<string, DisplayHelloMessage & { state: DisplayState }>();

  globalState: DisplayState = { screenId: 'default', themeId: 'dark', displayWidgetControlValues: {} };

  constructor() {
    this.channel.listenToMessage(M.EditorHello).subscribe(({ editorId }) => this.sendMainConfig(editorId));
    merge(this.channel.listenToMessage(M.DisplayHello), this.channel.listenToMessage(M.DisplayCurrentState)).subscribe((data) => {
      this.displays.set(data.displayId, { ...data, state: data.state ?? this.globalState });
      this.sendMainConfig(data.displayId);
    });
    this.channel.listenToMessage(M.DisplayBye).subscribe(({ displayId }) => this.displays.delete(displayId));
    this.channel.listenToMessage(M.EditorUpdateDisplayConfig).subscribe((config) => void this.storeEditorConfig(config));
    this.userDb.displayConfig$.subscribe(() => {
      this.log.debug('Display config changed, sending main config');
      this.sendMainConfig(null);
    });
    // The result page is fetched after sign-in: once its address is known, the displays get it too.
    toObservable(this.resultPage.publicAddress)
      .pipe(distinctUntilChanged(), skip(1))
      .subscribe(() => this.sendMainConfig(null));
  }

  /** The displays that said hello and not yet goodbye, with the state each was sent last. */
  knownDisplays(): ReadonlyMap<string, { displayId: string; state: DisplayState }> {
    return this.displays;
  }

  initTournament(tournamentId: string, tournament: TournamentDump): void {
    this.channel.emitMessage(M.MasterHello, { tournamentId, tournament });
  }

  sendTournamentUpdate(tournamentId: string, transactions: Transaction[]): void {
    this.channel.emitMessage(M.MasterNewTournamentTransactions, { tournamentId, transactions });
  }

  sendFullTournamentUpdate(tournamentId: string, tournament: TournamentDump): void {
    this.channel.emitMessage(M.MasterFullTournament, { tournamentId, tournament });
  }

  closeTournament(tournamentId: string): void {
    this.channel.emitMessage(M.MasterBye, { tournamentId });
  }

  fullTournamentUpdateRequestedSubject(): Observable<EditorHelloMessage | DisplayHelloMessage | FullTournamentRequest> {
    return merge(
      this.channel.listenToMessage(M.EditorHello),
      this.channel.listenToMessage(M.DisplayHello),
      this.channel.listenToMessage(M.DisplayRequestFullTournament),
    );
  }

  transactionsRequestedSubject(): Observable<TransactionsRequest> {
    return this.channel.listenToMessage(M.DisplayRequestTransactionsSince);
  }

  sendOptionsUpdate(displayId: string | null, screenId: string, themeId: string, values: DisplayWidgetControlValues): void {
    const state: DisplayState = { screenId, themeId, displayWidgetControlValues: values };
    this.channel.emitMessage(M.MasterOptionsChange, { displayId, state });
    if (displayId === null) {
      this.globalState = state;
      for (const display of this.displays.values()) display.state = state;
    } else {
      const display = this.displays.get(displayId);
      if (display) display.state = state;
    }
  }

  sendMainConfig(target: string | null): void {
    const state = (target !== null && this.displays.get(target)?.state) || this.globalState;
    this.channel.emitMessage(M.MasterSetMainConfig, {
      displayConfig: this.userDb.displayConfig(),
      state,
      generalConfig: { resultPageUrl: this.resultPage.publicAddress() },
      ...(target !== null ? { displayId: target } : {}),
    });
  }

  private async storeEditorConfig(config: PelDisplayConfig): Promise<void> {
    try {
      // Stored in the user's documents and replicated to every device: checked whole first.
      validateDisplayConfigStructure(config);
      await this.userDb.saveDisplayConfig(config);
      this.sendMainConfig(null);
    } catch (error) {
      this.log.error('Saving the display configuration of the editor failed', error);
      // The editor's own checks cover only what it edited: it says why the rest was refused.
      this.channel.emitMessage(M.MasterRefusedDisplayConfig, { reason: error instanceof Error ? error.message : String(error) });
    }
  }
}
