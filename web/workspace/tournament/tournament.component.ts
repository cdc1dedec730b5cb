import { afterNextRender, ChangeDetectionStrategy, Component, computed, DestroyRef, inject, Injector, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { Router, RouterOutlet } from '@angular/router';
import { filter, Subscription } from 'rxjs';

import { SidebarComponent } from '../../kit/widgets/sidebar.component';
import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import type { Tournament, TournamentId, TournamentState } from '../../store/records/entities';
import { ViewStateStore } from '../discipline/view-state-store';
import { routerState$, type RouterStateValue } from '../router-state';
import { injectTournaments } from '../workspace-engine';
import { BrowserFullscreenService } from './browser-fullscreen.service';
import { DisplayFeed } from '../../display/pro-display/display-feed';
import { SidebarHighlightItemComponent, SidebarHighlightSeparatorComponent } from './sidebar-highlight.component';
import { TournamentOpening } from './tournament-opening';

const SETTINGS_SEGMENTS = new Set(['info', 'settings', 'expert']);
const BEFORE_START: readonly TournamentState[] = ['planned', 'check-in', 'pre-registration'];

/** The frame of an open tournament: opens it, keeps autosave on, and closes it when the user leaves. */
@Component({
  selector: 'app-tournament',
  imports: [RouterOutlet, SidebarComponent, SidebarHighlightItemComponent, SidebarHighlightSeparatorComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './tournament.component.html',
  styleUrl: './tournament.component.scss',
  host: { '(window:keydown.code.alt.shift.keyd)': 'openDatabaseDialog($event)' },
})
export class TournamentComponent {
  private readonly router = inject(Router);
  private readonly tournaments = injectTournaments();
  private readonly opening = inject(TournamentOpening);
  private readonly injector = inject(Injector);
  private readonly viewState = inject(ViewStateStore);
  private readonly fullscreen = inject(BrowserFullscreenService);
  private readonly appConfig = inject(AppConfigService);
  private readonly dialog = inject(MatDialog);
  private readonly log = Logger.get('TournamentComponent');
  private readonly displays = new DisplayFeed();

  readonly tournamentLoaded = signal(false);
  readonly tournamentState$ = signal<TournamentState>('planned');
  readonly currentRoute$ = signal('');
  readonly isPublicTournament$ = signal(false);
  tournamentId: TournamentId = '';
  private initialised = false;
  private openingId?: TournamentId;
  /** The last page of the tournament shown: a reopening after a reload (a sync, a replay) returns there. */
  private lastPage?: { tournamentId: TournamentId; url: string };
  private loadListener?: Subscription;
  private tournamentFollower?: Subscription;
  /** Cancels the displays' wiring that waits for the first screen. */
  private displaysDue?: () => void;

  protected readonly running = computed(() => !BEFORE_START.includes(this.tournamentState$()));
  protected readonly entriesVisible = computed(() => this.tournamentState$() !== 'planned');

  constructor() {
    routerState$(this.router)
      .pipe(takeUntilDestroyed())
      .subscribe((state) => this.onNavigation(state));
    inject(DestroyRef).onDestroy(() => this.leave());
  }

  private onNavigation({ segments, params }: RouterStateValue): void {
    const last = segments.at(-1) ?? '';
    this.currentRoute$.set(SETTINGS_SEGMENTS.has(last) ? 'settings' : last);
    if (params['tournamentId'] && params['disciplineId']) {
      this.viewState.saveLastSelectedDiscipline(params['tournamentId'], params['disciplineId']);
    }
    const id = params['tournamentId'];
    if (id && segments.length > 1) this.lastPage = { tournamentId: id, url: this.router.url };
    // The service may hold a tournament this page has not taken over: a save under a new id opens one.
    const notTaken = !!id && (id !== this.tournaments.tournamentId() || id !== this.tournamentId);
    // A navigation while the tournament is still loading must not load it a second time.
    if (!this.initialised || (notTaken && id !== this.openingId)) {
      this.open(id).catch((error) => this.log.error('Opening the tournament failed', error));
    }
  }

  private async open(id: TournamentId | undefined): Promise<void> {
    this.initialised = true;
    this.openingId = id;
    this.log.info(`init(${id})`);
    if (!id) {
      await this.router.navigateByUrl('/');
      return;
    }
    // Left a moment ago, the tournament may still be closing: held now, it would be gone once the closing ends.
    await this.tournaments.whenClosed();
    this.loadListener?.unsubscribe();
    this.loadListener = this.tournaments.tournamentLoaded$
      .pipe(filter((loaded) => loaded === id))
      .subscribe(() => this.initialise(this.tournaments.reader.tournamentById(id)));
    if (this.tournaments.tournamentId() === id) {
      this.initialise(this.tournaments.reader.tournamentById(id));
    } else {
      // Begun by the route, the opening is joined; it waits for the sign-in first.
      await this.opening.open(id).catch((error) => {
        this.log.error(`Loading ${id} failed`, error);
        void this.router.navigateByUrl('/');
      });
    }
    // Loaded (or given up): a reload by the store closes the tournament and navigates here again to reopen it.
    if (this.openingId === id) this.openingId = undefined;
  }

  private initialise(tournament: Tournament): void {
    // Under a new id the tournament before it is gone: its displays close.
    if (this.tournamentId && this.tournamentId !== tournament._id) this.displays.closeTournament(this.tournamentId);
    this.tournaments.enableAutosave();
    this.tournamentLoaded.set(true);
    this.tournamentId = tournament._id;
    if (this.router.url.split('?')[0]!.split('/').at(-1) === tournament._id) {
      // Only the store's reload leads to the bare address while a page of the tournament was open.
      const back = this.lastPage?.tournamentId === tournament._id ? this.lastPage.url : undefined;
      if (back && this.pageStillThere(back)) void this.router.navigateByUrl(back, { replaceUrl: true });
      else void this.navigateTournament(true);
    }
    this.tournamentFollower?.unsubscribe();
    this.tournamentFollower = this.tournaments.streams.tournament(tournament._id).subscribe((t) => {
      this.tournamentState$.set(t.state);
      this.isPublicTournament$.set(!!t.options?.shareOnResultPage);
    });
    document.title = tournament.name;
    this.feedDisplaysAfterFirstScreen(tournament._id);
  }

  /**
   * The displays get the whole tournament, posted to every display window: done with the page's first
   * render it would hold back its first screen, so it follows the frame that draws that screen.
   */
  private feedDisplaysAfterFirstScreen(tournamentId: TournamentId): void {
    this.displaysDue?.();
    const rendered = afterNextRender(
      () => {
        const frame = requestAnimationFrame(() => {
          const timer = setTimeout(() => this.displays.initDisplays(tournamentId, this.tournaments));
          this.displaysDue = () => clearTimeout(timer);
        });
        this.displaysDue = () => cancelAnimationFrame(frame);
      },
      { injector: this.injector },
    );
    this.displaysDue = () => rendered.destroy();
  }

  /** A discipline page names its stage, which an undo to an earlier version may have removed. */
  private pageStillThere(url: string): boolean {
    const [, , stageId, view] = url.split('?')[0]!.split('/').filter(Boolean);
    return !view || !!this.tournaments.reader.stageOrNullById(stageId!);
  }

  /** Closing saves what is still pending first: `destroy` stores the open transactions before it drops the tournament. */
  private leave(): void {
    this.log.info(`ngOnDestroy(${this.tournamentId})`);
    void this.fullscreen.exitIfActive();
    this.tournaments.destroy().catch((error) => this.log.error('Closing the tournament failed', error));
    this.displaysDue?.();
    this.displays.closeTournament(this.tournamentId);
    this.loadListener?.unsubscribe();
    this.tournamentFollower?.unsubscribe();
    document.title = this.appConfig.getAppName();
  }

  /** Opens the tournament database dialog anew on every press; the debug tools load with the first. */
  openDatabaseDialog(event: Event): void {
    event.preventDefault();
    import('../tournament-debug/tournament-db-dialog.component').then(
      ({ TOURNAMENT_DB_DIALOG_CONFIG, TournamentDbDialogComponent }) => this.dialog.open(TournamentDbDialogComponent, TOURNAMENT_DB_DIALOG_CONFIG),
      (error: unknown) => this.log.error('The tournament database dialog could not be loaded', error),
    );
  }

  backToHome(): void {
    this.fullscreen
      .exitIfActive()
      .finally(() => void this.router.navigateByUrl('/'))
      .catch(() => undefined);
  }

  async navigateTournament(initial = false): Promise<void> {
    if (!this.isOpen()) return;
    try {
      const tournament = this.tournaments.reader.tournamentById(this.tournamentId);
      const running = this.tournaments.reader.runningDisciplinesByTournament(tournament._id);
      let disciplineId: string | undefined;
      let stageId: string | undefined;
      if (running.length) {
        disciplineId = this.viewState.getLastSelectedDiscipline(tournament._id, running);
        stageId = this.tournaments.reader.latestStageByDiscipline(disciplineId, { includeCancelled: false })._id;
      }
      await this.tournaments.navigate.toTournament(disciplineId, stageId, { initial });
    } catch (error) {
      console.error(error);
    }
  }

  navigateActiveMatches = () => this.whileOpen(() => this.tournaments.navigate.toActiveMatches());
  navigateCheckIn = () => this.whileOpen(() => this.tournaments.navigate.toEntries());
  navigateCourts = () => this.whileOpen(() => this.tournaments.navigate.toCourts());
  navigateMessages = () => this.whileOpen(() => this.tournaments.navigate.toMessages());
  navigateScreens = () => this.whileOpen(() => this.tournaments.navigate.toScreens());
  navigateSettings = () => this.whileOpen(() => this.tournaments.navigate.toSettings());

  /**
   * A sync or an undo closes the tournament and reopens it under the side bar, which stays. A click
   * meanwhile has no tournament to go to; the reopening returns to the page shown before.
   */
  private isOpen(): boolean {
    return this.tournamentId !== '' && this.tournaments.tournamentId() === this.tournamentId;
  }

  private whileOpen(go: () => Promise<unknown>): void {
    if (this.isOpen()) void go();
  }
}
