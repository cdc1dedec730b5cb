import { ChangeDetectionStrategy, Component, computed, inject, signal, type OnDestroy } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { ActivatedRoute, Router, RouterOutlet } from '@angular/router';
import { firstValueFrom, map, type Subscription } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { HeaderActionsComponent, HeaderComponent, type HeaderNavItem } from '../../kit/widgets/header.component';
import { DateService } from '../../shell/i18n';
import { Logger } from '../../shell/logging';
import { RouterStateService } from '../../shell/routing/router-state.service';
import { SnackbarService } from '../../shell/toasts';
import type { TournamentState } from '../../store/records/entities';
import { AuthenticationService } from '../../sync';
import { TournamentOverflowMenuComponent } from '../../workspace/tournament/tournament-overflow-menu.component';
import { injectTournaments } from '../setup-engine';
import { control } from './discipline-form';
import { NewTournamentForm } from './new-tournament-form.service';
import { TournamentNameDialogComponent, type TournamentNameDialogData } from './tournament-name-dialog.component';

const DEFAULT_NAV_ITEMS: HeaderNavItem[] = [
  { label: 'TOURNAMENT_SETUP-NAV-COMMON_INFO', link: './info' },
  { label: 'TOURNAMENT_SETUP-NAV-TOURNAMENT_SETTINGS', link: './settings' },
];
const EXPERT_NAV_ITEM: HeaderNavItem = { label: 'TOURNAMENT_SETUP-NAV-TOURNAMENT_EXPERT_SETTINGS', link: './expert' };

/** The settings page: header with the tabs and the actions, and the tab's page below. */
@Component({
  selector: 'app-new-tournament',
  imports: [ButtonComponent, HeaderActionsComponent, HeaderComponent, RouterOutlet, TournamentOverflowMenuComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-header headline="TOURNAMENT_SETUP-HEADER-CREATE_TOURNAMENT" [navItems]="navItems()">
      <pel-header-actions>
        @if (tournamentState() === 'planned') {
          <pel-button label="COMMON-BTN-CANCEL" appearance="secondary" color="tertiary" (click)="cancel()" />
          <pel-button label="COMMON-BTN-SAVE" icon="save" class="save" (click)="saveTournament()" />
          @if (nextStep() === 'participants') {
            <pel-button
              class="add-entries"
              label="TOURNAMENT_SETUP-HEADER_BTN-ADD_PARTICIPANTS"
              appearance="primary"
              color="primary"
              [disabled]="!valid()"
              (click)="gotoAddParticipants()"
            />
          } @else {
            <pel-button class="to-settings" label="TOURNAMENT_SETUP-HEADER_BTN-TO_TOURNAMENT_SETTINGS" appearance="primary" color="primary" (click)="gotoSettings()" />
          }
        } @else {
          <app-tournament-overflow-menu />
          <pel-button label="COMMON-BTN-RESET" icon="undo" appearance="secondary" (click)="reset()" />
          <pel-button label="COMMON-BTN-SAVE" class="save" appearance="primary" color="primary" (click)="saveTournament()" />
        }
      </pel-header-actions>
      <router-outlet />
    </pel-header>
  `,
})
export class NewTournamentComponent implements OnDestroy {
  private readonly form = inject(NewTournamentForm);
  private readonly tournaments = injectTournaments();
  private readonly router = inject(Router);
  private readonly route = inject(ActivatedRoute);
  private readonly dialog = inject(MatDialog);
  private readonly dates = inject(DateService);
  private readonly snackbar = inject(SnackbarService);
  private readonly user = inject(AuthenticationService, { optional: true })?.user;
  private readonly log = Logger.get('TournamentSettingsComponent');

  readonly navItems = computed(() => (this.user?.()?.yrd ? [...DEFAULT_NAV_ITEMS, EXPERT_NAV_ITEM] : DEFAULT_NAV_ITEMS));
  readonly nextStep = signal<'settings' | 'participants'>('settings');
  readonly tournamentState = signal<TournamentState>('planned');
  /** Follows the open tournament; a save under a new id moves it to the new one. */
  private stateFollower?: Subscription;
  readonly valid = toSignal(this.form.valid$, { initialValue: false });

  constructor() {
    this.followState();
    try {
      this.form.init();
    } catch (error) {
      this.log.error('init failed', error);
      void this.router.navigateByUrl('/');
    }
    inject(RouterStateService)
      .state$.pipe(
        map((state) => state.url.at(-1)?.split('?')[0]),
        takeUntilDestroyed(),
      )
      .subscribe((segment) => {
        if (segment === 'settings') this.nextStep.set('participants');
        if (segment === 'info') this.nextStep.set('settings');
      });
  }

  async gotoAddParticipants(): Promise<void> {
    this.log.info('gotoAddParticipants()');
    if (this.form.infoForm.invalid || this.form.disciplines.invalid) {
      this.log.info('gotoAddParticipants() - form invalid');
      return;
    }
    const name = control(this.form.infoForm, 'name');
    if (!String(name.value ?? '').trim()) {
      const startTime = control(this.form.infoForm, 'startTime').value as string | undefined;
      const data: TournamentNameDialogData = { datePlaceholder: this.dates.formatDate('PP', startTime ?? new Date()) };
      const ref = this.dialog.open(TournamentNameDialogComponent, { data, panelClass: 'pel', backdropClass: 'pel' });
      const chosen = await firstValueFrom(ref.afterClosed());
      if (!chosen) return;
      name.setValue(chosen);
      name.markAsDirty();
      this.form.infoForm.markAsDirty();
    }
    try {
      await this.form.prepareForCheckIn();
      await this.tournaments.navigate.toEntries();
    } catch (error) {
      // The tournament may already be saved; the page stays for another try.
      this.log.error('Error preparing for check in', error);
    }
  }

  async saveTournament(): Promise<void> {
    this.log.info('saveTournament()');
    const before = this.tournaments.tournamentId();
    const saved = await this.form.saveTournament();
    this.snackbar.toast('TOURNAMENT_SETUP-SNACKBAR-SETTINGS_SUCCESS');
    if (saved === before) return;
    // A new id made a new tournament: the address names it, so the tournament page takes it over and a reload opens it.
    this.followState();
    await this.router.navigateByUrl(this.router.url.replace(/^\/[^/]+/, `/${saved}`), { replaceUrl: true });
  }

  private followState(): void {
    this.stateFollower?.unsubscribe();
    this.stateFollower = this.tournaments.streams
      .tournamentState(this.tournaments.tournamentId())
      .subscribe((state) => this.tournamentState.set(state));
  }

  reset(): void {
    this.log.info('reset()');
    this.form.init();
  }

  cancel(): void {
    this.log.info('cancel()');
    if (this.tournamentState() === 'planned') void this.router.navigateByUrl('/');
  }

  gotoSettings(): void {
    this.log.info('gotoSettings()');
    void this.router.navigate(['settings'], { relativeTo: this.route });
  }

  ngOnDestroy(): void {
    this.log.info('ngOnDestroy()');
    this.stateFollower?.unsubscribe();
    this.form.destroy();
  }
}
