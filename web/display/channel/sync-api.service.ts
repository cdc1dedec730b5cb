import { inject, Injectable, signal } from '@angular/core';
import { BehaviorSubject, type Subscription } from 'rxjs';

import type { PelDisplayConfig } from '../config';
import { DisplayTournamentService } from '../copy/display-tournament.service';
import { Logger } from '../../shell/logging';
import { MediaLibraryService } from '../stores/media-library.service';
import { randomId, ScreenConfigService } from '../stores/screen-config.service';
import { ThemeConfigService } from '../stores/theme-config.service';
import type { DisplayState, GeneralConfig, MainConfig } from './display-channel-messages';
import type { DisplayDataSource } from './display-data-source';

export const DISPLAY_ID_STORAGE_KEY = 'pro-display-id';
export const DISPLAY_OPTIONS_STORAGE_KEY = 'pro-display-options';
/** A display out of step asks again for a dump after this long without an answer. */
export const DUMP_REQUEST_RETRY_MS = 5_000;

/** The display window's data hub: registers with a data source and applies what it sends. */
@Injectable()
export class SyncApiService {
  private readonly log = Logger.get('SyncApiService');
  private readonly tournament = inject(DisplayTournamentService);
  private readonly screens = inject(ScreenConfigService);
  private readonly themes = inject(ThemeConfigService);
  private readonly media = inject(MediaLibraryService);
  private readonly generalConfig = signal<GeneralConfig>({ resultPageUrl: '' });
  private source: DisplayDataSource | undefined;
  private subscriptions: Subscription[] = [];
  /** When this window last asked for a dump and has not had one since. */
  private dumpRequestedAt: number | undefined;

  readonly displayId = storedDisplayId();
  readonly state$ = new BehaviorSubject<DisplayState | undefined>(undefined);

  constructor() {
    const stored = storedState();
    if (stored) this.applyState(stored);
  }

  getGeneralConfig() {
    return this.generalConfig.asReadonly();
  }

  /** A display registers: tournament, configuration and state follow from the source. */
  init(source: DisplayDataSource, tournamentId?: string): void {
    this.follow(source, { display: true });
    source.init();
    source.registerDisplay(this.displayId, this.state$.value, tournamentId);
  }

  /** An editor registers: it follows the tournament and its own configuration, never a state. */
  passiveInit(source: DisplayDataSource): void {
    this.follow(source, { display: false });
    source.init();
    source.registerEditor(this.displayId);
  }

  destroy(): void {
    this.source?.unregisterDisplay(this.displayId);
    this.dropSubscriptions();
    this.source = undefined;
  }

  updateDisplayConfig(config: PelDisplayConfig): void {
    this.source?.updateDisplayConfig(config);
  }

  applyMainConfig(config: MainConfig): void {
    this.media.init(config.displayConfig._attachments);
    this.screens.loadExternalScreens(config.displayConfig.screens);
    this.themes.loadExternalThemes(config.displayConfig.themes);
    this.generalConfig.set({ ...config.generalConfig });
    if (config.state) this.applyState(config.state);
  }

  applyState(state: DisplayState): void {
    this.screens.selectScreen(state.screenId);
    this.themes.applyTheme(state.themeId);
    this.state$.next(state);
    sessionStorage.setItem(DISPLAY_OPTIONS_STORAGE_KEY, JSON.stringify(state));
  }

  private follow(source: DisplayDataSource, { display }: { display: boolean }): void {
    this.dropSubscriptions();
    this.source = source;
    this.subscriptions.push(
      source.onFullTournamentUpdate.subscribe((dump) => {
        this.dumpRequestedAt = undefined;
        this.tournament.loadDump(dump);
      }),
      source.onTransactionUpdate.subscribe((transactions) => {
        this.tournament.handleNewTransactions(transactions).catch((error) => {
          this.log.error('Replaying transactions failed', error);
          this.requestDump(source);
        });
      }),
      source.onTournamentClosed.subscribe(() => this.tournament.destroy()),
      source.onMainConfigUpdate.subscribe((config) => this.applyMainConfig(config)),
    );
    if (!display) return;
    this.subscriptions.push(
      source.onStateUpdate.subscribe((state) => this.applyState(state)),
      source.onRequestState.subscribe(() => source.sendCurrentState(this.displayId, this.state$.value)),
    );
  }

  /** A copy that fell out of step stays at its last transaction: a fresh dump sets it right again. */
  private requestDump(source: DisplayDataSource): void {
    const tournamentId = this.tournament.currentTournamentId$.value;
    const now = Date.now();
    if (!tournamentId || source !== this.source) return;
    if (this.dumpRequestedAt !== undefined && now - this.dumpRequestedAt < DUMP_REQUEST_RETRY_MS) return;
    this.dumpRequestedAt = now;
    source.requestTournamentFullTournament(this.displayId, tournamentId);
  }

  private dropSubscriptions(): void {
    for (const subscription of this.subscriptions) subscription.unsubscribe();
    this.subscriptions = [];
  }
}

function storedDisplayId(): string {
  const id = sessionStorage.getItem(DISPLAY_ID_STORAGE_KEY) || randomId(8);
  sessionStorage.setItem(DISPLAY_ID_STORAGE_KEY, id);
  return id;
}

function storedState(): DisplayState | undefined {
  try {
    const stored = sessionStorage.getItem(DISPLAY_OPTIONS_STORAGE_KEY);
    return stored ? (JSON.parse(stored) as DisplayState) : undefined;
  } catch {
    return undefined;
  }
}
