import { inject, Injectable } from '@angular/core';
import { filter, Subject, type Subscription } from 'rxjs';

import type { PelDisplayConfig } from '../config';
import type { TournamentDump } from '../../store/database/tournament-dump';
import type { Transaction } from '../../store/transactions/transaction';
import { BroadcastChannelService } from './broadcast-channel.service';
import { DisplayChannelMessage as M, type DisplayState, type MainConfig } from './display-channel-messages';
import type { DisplayDataSource } from './display-data-source';

const NOT_INITIALISED = 'BroadcastChannelAdapter: call init() first';

/** The display channel to the tournament page of the main window. */
@Injectable({ providedIn: 'root' })
export class BroadcastChannelAdapter implements DisplayDataSource {
  private readonly channel = inject(BroadcastChannelService);
  readonly onFullTournamentUpdate = new Subject<TournamentDump>();
  readonly onTransactionUpdate = new Subject<Transaction[]>();
  readonly onTournamentClosed = new Subject<string>();
  readonly onStateUpdate = new Subject<DisplayState>();
  readonly onMainConfigUpdate = new Subject<MainConfig>();
  readonly onRequestState = new Subject<void>();
  /** An editor's save that the main window refused, with its reason. */
  readonly onDisplayConfigRefused = new Subject<string>();
  private listeners: Subscription[] = [];
  private initialised = false;

  init(): void {
    this.dropListeners();
    this.initialised = true;
    this.listeners.push(
      this.channel.listenToMessage(M.MasterFullTournament).subscribe((data) => this.onFullTournamentUpdate.next(data.tournament)),
      this.channel.listenToMessage(M.MasterHello).subscribe((data) => {
        this.onFullTournamentUpdate.next(data.tournament);
        this.onRequestState.next();
      }),
      this.channel.listenToMessage(M.MasterBye).subscribe((data) => this.onTournamentClosed.next(data.tournamentId)),
      this.channel
        .listenToMessage(M.MasterNewTournamentTransactions)
        .subscribe((data) => this.onTransactionUpdate.next(data.transactions)),
    );
  }

  /** The channel ignores the tournament id. */
  registerDisplay(displayId: string, state: DisplayState | undefined, _tournamentId?: string): void {
    this.requireInit();
    const forThisDisplay = <T extends { displayId?: string | null }>(data: T) => data.displayId == null || data.displayId === displayId;
    this.listeners.push(
      this.channel
        .listenToMessage(M.MasterOptionsChange)
        .pipe(filter(forThisDisplay))
        .subscribe((data) => data.state && this.onStateUpdate.next(data.state)),
      this.channel
        .listenToMessage(M.MasterSetMainConfig)
        .pipe(filter(forThisDisplay))
        .subscribe((config) => this.onMainConfigUpdate.next(config)),
    );
    this.channel.emitMessage(M.DisplayHello, { displayId, ...(state ? { state } : {}) });
  }

  registerEditor(editorId: string): void {
    this.requireInit();
    this.listeners.push(
      this.channel
        .listenToMessage(M.MasterSetMainConfig)
        .pipe(filter((data) => data.displayId === editorId))
        .subscribe((config) => this.onMainConfigUpdate.next(config)),
      this.channel.listenToMessage(M.MasterRefusedDisplayConfig).subscribe(({ reason }) => this.onDisplayConfigRefused.next(reason)),
    );
    this.channel.emitMessage(M.EditorHello, { editorId });
  }

  sendCurrentState(displayId: string, state: DisplayState | undefined): void {
    this.channel.emitMessage(M.DisplayCurrentState, { displayId, ...(state ? { state } : {}) });
  }

  unregisterDisplay(displayId: string): void {
    this.dropListeners();
    this.channel.emitMessage(M.DisplayBye, { displayId });
  }

  requestTournamentFullTournament(displayId: string, tournamentId: string): void {
    this.channel.emitMessage(M.DisplayRequestFullTournament, { displayId, tournamentId });
  }

  requestTransactionsSince(displayId: string, tournamentId: string, transactionNumber: number): void {
    this.channel.emitMessage(M.DisplayRequestTransactionsSince, { displayId, tournamentId, transactionNumber });
  }

  updateDisplayConfig(config: PelDisplayConfig): void {
    this.channel.emitMessage(M.EditorUpdateDisplayConfig, config);
  }

  private requireInit(): void {
    if (!this.initialised) throw new Error(NOT_INITIALISED);
  }

  private dropListeners(): void {
    for (const listener of this.listeners) listener.unsubscribe();
    this.listeners = [];
    this.initialised = false;
  }
}
