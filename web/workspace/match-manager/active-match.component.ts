import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { NgTemplateOutlet } from '@angular/common';
import { MatDialog } from '@angular/material/dialog';
import { MatMenuModule } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';
import { firstValueFrom, of, switchMap, tap } from 'rxjs';

import { HiddenDevContainerComponent } from '../../kit/atoms/hidden-dev-container.component';
import { IconButtonComponent } from '../../kit/buttons';
import { CardComponent } from '../../kit/dialogs/card.component';
import type { SwitcherItem } from '../../kit/pickers/switcher-item';
import { ViewSwitcherComponent } from '../../kit/pickers/view-switcher.component';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { Logger } from '../../shell/logging';
import { ConflictResulutionDialogComponent } from '../../sync/conflicts/conflict-resolution-dialog.component';
import type { ConflictResolutionDialogData, ConflictResolutionResult } from '../../sync/conflicts/conflict-resolution';
import type { TournamentId } from '../../store/records/entities';
import { CmdKButtonComponent } from '../entry-search/cmd-k-button.component';
import { CmdKShortcutDirective } from '../entry-search/cmd-k-shortcut.directive';
import { TournamentSearchService } from '../entry-search/tournament-search.service';
import { SnackbarTournamentFinishedComponent } from '../tournament/snackbar-tournament-finished.component';
import { TournamentOverflowMenuComponent } from '../tournament/tournament-overflow-menu.component';
import { injectTournaments } from '../workspace-engine';
import { ActiveMatchesSettingsComponent } from './active-matches-settings.component';
import { ActiveMatchListComponent, MatchesHeaderComponent, NextMatchesListComponent, PreviousMatchesListComponent } from './match-lists.component';
import { ActiveMatchesManagerComponent } from './widgets/active-matches-manager.component';
import { SplitGutterDirective } from './split-gutter.directive';

export type ActiveMatchesViewLayout = 'default' | 'noheader';

export const VIEW_LAYOUT_KEY = 'pel-active-matches-view-';
const LAYOUTS: readonly ActiveMatchesViewLayout[] = ['default', 'noheader'];
export const RIGHT_WIDTH = { initial: 330, min: 285, max: 700 };
export const LEFT_MIN_WIDTH = 300;

/** The stored layout of a tournament's match manager; anything unknown reads as the default. */
export function storedLayout(storage: Pick<Storage, 'getItem'>, tournamentId: TournamentId): ActiveMatchesViewLayout {
  const value = storage.getItem(VIEW_LAYOUT_KEY + tournamentId);
  return LAYOUTS.includes(value as ActiveMatchesViewLayout) ? (value as ActiveMatchesViewLayout) : 'default';
}

/** The match manager: every court with its match, the next and previous matches, the widgets and the settings. */
@Component({
  selector: 'app-active-match',
  imports: [
    ActiveMatchListComponent, ActiveMatchesManagerComponent, ActiveMatchesSettingsComponent, CardComponent, CmdKButtonComponent,
    CmdKShortcutDirective, HeaderActionsComponent, HeaderComponent, HiddenDevContainerComponent, IconButtonComponent, MatchesHeaderComponent,
    MatMenuModule, NextMatchesListComponent, NgTemplateOutlet, PreviousMatchesListComponent, SnackbarTournamentFinishedComponent, SplitGutterDirective, TabComponent,
    TabsComponent, TournamentOverflowMenuComponent, TranslatePipe, ViewSwitcherComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './active-match.component.html',
  styleUrl: './active-match.component.scss',
})
export class ActiveMatchComponent {
  private readonly tournaments = injectTournaments();
  private readonly dialog = inject(MatDialog);
  private readonly search = inject(TournamentSearchService);
  private readonly log = Logger.get('ActiveMatchesComponent');

  readonly matchesViewItems: SwitcherItem<ActiveMatchesViewLayout>[] = [
    { value: 'default', icon: 'am-view_default' },
    { value: 'noheader', icon: 'am-view_noheader' },
  ];
  readonly matchesViewLayout = signal<ActiveMatchesViewLayout>('default');
  readonly currentMatchesTab$ = signal<'next' | 'previous'>('next');
  readonly currentSidebarTab$ = signal<'manager' | 'settings'>('manager');
  readonly rightWidth$ = signal(RIGHT_WIDTH.initial);
  readonly rightLimits = RIGHT_WIDTH;
  readonly leftMinWidth = LEFT_MIN_WIDTH;

  readonly tournament$ = toSignal(
    this.tournaments.currentTournamentId$.pipe(
      switchMap((id) => (id ? this.tournaments.streams.tournament(id) : of(undefined))),
      tap((tournament) => tournament && this.matchesViewLayout.set(storedLayout(sessionStorage, tournament._id))),
    ),
  );
  readonly tournamentId = computed(() => this.tournament$()?._id);
  readonly tournamentName$ = computed(() => this.tournament$()?.name ?? '');
  readonly tournamentState$ = computed(() => this.tournament$()?.state);

  onViewChange(value: unknown): void {
    this.log.info(`onViewChange(${String(value)})`);
    if (!LAYOUTS.includes(value as ActiveMatchesViewLayout)) return;
    this.matchesViewLayout.set(value as ActiveMatchesViewLayout);
    const id = this.tournamentId();
    if (id) sessionStorage.setItem(VIEW_LAYOUT_KEY + id, String(value));
  }

  onDragEnd(event: { sizes: number[] }): void {
    this.log.info(`onDragEnd(${JSON.stringify(event)})`);
    const right = event.sizes[1];
    if (right !== undefined) this.rightWidth$.set(right);
  }

  rightTabChanged(index: number): void {
    this.log.info(`rightTabChanged(${index})`);
    this.currentSidebarTab$.set(index === 0 ? 'manager' : 'settings');
  }

  matchesTabChanged(index: number): void {
    this.log.info(`matchesTabChanged(${index})`);
    this.currentMatchesTab$.set(index === 0 ? 'next' : 'previous');
  }

  async openConflictResolutionDialog(): Promise<void> {
    this.log.info('openConflictResolutionDialog()');
    const tournamentId = this.tournamentId();
    if (!tournamentId) return;
    const ref = this.dialog.open<ConflictResulutionDialogComponent, ConflictResolutionDialogData, ConflictResolutionResult>(
      ConflictResulutionDialogComponent,
      { data: { tournamentId }, width: '960px', maxWidth: '95vw' },
    );
    const result = await firstValueFrom(ref.afterClosed());
    if (result?.action === 'resolved') await this.reloadTournament();
  }

  reloadTournament(): Promise<void> {
    this.log.info('reloadTournament()');
    return this.tournaments.reloadTournament();
  }

  openSearch(): void {
    this.log.info('openSearch()');
    this.search.openSearch();
  }
}
