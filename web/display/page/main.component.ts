import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { ActivatedRoute } from '@angular/router';
import { map, of, switchMap, type Subscription } from 'rxjs';

import { DEFAULT_DISPLAY_SCREEN, DEFAULT_DISPLAY_THEME, DEFAULT_SCREEN_ID, type DisplayScreen, type DisplayTheme } from '../config';
import { BroadcastChannelAdapter } from '../channel/broadcast-channel-adapter';
import type { DisplayState, DisplayWidgetControlValues } from '../channel/display-channel-messages';
import type { DisplayDataSource } from '../channel/display-data-source';
import { isPartnerServerName, PARTNER_DISPLAY_SERVERS } from '../channel/partner-servers';
import { SocketIoAdapter } from '../channel/socket-io-adapter';
import { SyncApiService } from '../channel/sync-api.service';
import { DisplayTournamentService } from '../copy/display-tournament.service';
import { AppConfigService } from '../../shell/config';
import { displayWindowTitle } from '../../shell/desktop';
import { Logger } from '../../shell/logging';
import { MediaLibraryService } from '../stores/media-library.service';
import { ScreenConfigService } from '../stores/screen-config.service';
import { ThemeConfigService } from '../stores/theme-config.service';
import { ScreenViewComponent } from './screen-view.component';

/** The venue display: the screen and theme of its state, drawn over the whole window. */
@Component({
  selector: 'display-app-main',
  imports: [ScreenViewComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <display-app-screen-view
      [screenConfig]="screen()"
      [theme]="theme()"
      [attachments]="attachments()"
      [displayWidgetControlValues]="displayWidgetControlValues()"
      [generalConfig]="generalConfig()"
      (onDoubleClick)="toggleFullscreen()"
    />
  `,
  styles: `:host { display: block; position: fixed; inset: 0; }`,
})
export class MainComponent {
  private readonly log = Logger.get('MainComponent');
  private readonly route = inject(ActivatedRoute);
  private readonly sync = inject(SyncApiService);
  private readonly screens = inject(ScreenConfigService);
  private readonly themes = inject(ThemeConfigService);
  private readonly tournament = inject(DisplayTournamentService);
  private readonly channel = inject(BroadcastChannelAdapter);
  private readonly partners = inject(PARTNER_DISPLAY_SERVERS);

  readonly screen = signal<DisplayScreen>(DEFAULT_DISPLAY_SCREEN);
  readonly theme = signal<DisplayTheme>(DEFAULT_DISPLAY_THEME);
  readonly displayWidgetControlValues = signal<DisplayWidgetControlValues>({});
  readonly attachments = inject(MediaLibraryService).getAttachments();
  readonly generalConfig = this.sync.getGeneralConfig();

  constructor() {
    const subscriptions: Subscription[] = [
      this.tournament.currentTournamentId$.subscribe((id) => (id ? this.showSelectedScreen() : this.showDefaultScreen())),
      this.sync.state$.subscribe((state) => state && this.followState(state)),
      this.screens.screens$.subscribe(() => this.showSelectedScreen()),
      this.followTitle(),
    ];
    this.showSelectedScreen();
    this.sync.init(this.dataSource(), this.route.snapshot.paramMap.get('tournamentId') ?? undefined);
    inject(DestroyRef).onDestroy(() => {
      for (const subscription of subscriptions) subscription.unsubscribe();
      this.sync.destroy();
    });
  }

  toggleFullscreen(): void {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch((error) => this.log.error('Error closing fullscreen', error));
    } else {
      document.documentElement.requestFullscreen().catch((error) => this.log.error('Error opening fullscreen', error));
    }
  }

  private dataSource(): DisplayDataSource {
    const remote = this.route.snapshot.paramMap.get('remote') ?? undefined;
    this.log.debug('remote:', remote);
    if (!isPartnerServerName(remote)) return this.channel;
    const addresses = this.partners[remote];
    if (addresses) return new SocketIoAdapter(addresses);
    this.log.error(`No address is set for the partner display server ${remote}`);
    return this.channel;
  }

  /** The window's title names what it shows: the tournament, or the program while there is none. */
  private followTitle(): Subscription {
    const appName = inject(AppConfigService).getAppName();
    return this.tournament.currentTournamentId$
      .pipe(switchMap((id) => (id ? this.tournament.streams.tournament(id).pipe(map((tournament) => tournament.name)) : of(''))))
      .subscribe((name) => (document.title = displayWindowTitle(name || appName)));
  }

  private showSelectedScreen(): void {
    try {
      this.screen.set(this.screens.getScreen(this.screens.selectedScreen));
    } catch {
      // A screen the configuration lacks keeps the one shown.
    }
  }

  private showDefaultScreen(): void {
    try {
      this.screen.set(this.screens.getScreen(DEFAULT_SCREEN_ID));
    } catch {
      this.log.warn('Error changing to default screen');
    }
  }

  private followState(state: DisplayState): void {
    this.displayWidgetControlValues.set(state.displayWidgetControlValues ?? {});
    this.showSelectedScreen();
    try {
      this.theme.set(this.themes.getTheme(state.themeId));
    } catch (error) {
      // A theme the configuration lacks keeps the one shown.
      this.log.error(error instanceof Error ? error.message : String(error));
    }
  }
}
