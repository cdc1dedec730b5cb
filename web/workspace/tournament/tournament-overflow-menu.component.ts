import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { MatMenuModule } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';
import { of, switchMap } from 'rxjs';

import { IconButtonComponent, IconComponent, LinkButtonDirective } from '../../kit/buttons';
import { DIALOG_FRAME } from '../../kit/dialogs';
import { injectTournaments } from '../workspace-engine';
import { BrowserFullscreenService } from './browser-fullscreen.service';

/** The tournament's overflow menu; the hosting page adds its own items before and near the end. */
@Component({
  selector: 'app-tournament-overflow-menu',
  imports: [IconButtonComponent, IconComponent, LinkButtonDirective, MatMenuModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-icon-button icon="more_horiz" size="medium" class="overflow-trigger" [matMenuTriggerFor]="menu" />
    <mat-menu #menu="matMenu" class="pel-menu">
      <ng-content />
      @if (printable()) {
        <button mat-menu-item type="button" pelLinkButton class="print" (click)="print()">
          <pel-icon icon="print" /> {{ 'TOURNAMENT-MENU-PRINT' | translate }}
        </button>
      }
      @if (fullscreen.isFullscreen()) {
        <button mat-menu-item type="button" pelLinkButton (click)="fullscreen.toggle()">
          <pel-icon icon="fullscreen_exit" /> {{ 'TOURNAMENT-MENU-FULLSCREEN_EXIT' | translate }}
        </button>
      } @else {
        <button mat-menu-item type="button" pelLinkButton (click)="fullscreen.toggle()">
          <pel-icon icon="fullscreen" /> {{ 'TOURNAMENT-MENU-FULLSCREEN_ENTER' | translate }}
        </button>
      }
      <ng-content select="[endMenuItem]" />
      @if (state() === 'running') {
        <button mat-menu-item type="button" pelLinkButton class="end-tournament" (click)="endTournament()">
          <pel-icon icon="disabled_by_default" /> {{ 'TOURNAMENT-MENU-END_TOURNAMENT' | translate }}
        </button>
      }
    </mat-menu>
  `,
})
export class TournamentOverflowMenuComponent {
  protected readonly fullscreen = inject(BrowserFullscreenService);
  private readonly tournaments = injectTournaments();
  private readonly dialog = inject(MatDialog);

  private readonly tournament = toSignal(
    this.tournaments.currentTournamentId$.pipe(
      switchMap((id) => (id ? this.tournaments.streams.tournament(id) : of(undefined))),
    ),
  );
  protected readonly state = computed(() => this.tournament()?.state);
  protected readonly printable = computed(() => this.state() === 'running' || this.state() === 'finished');

  /** The print dialog comes with the PDF library, so it is loaded on first use. */
  async print(): Promise<void> {
    const tournamentId = this.tournament()?._id;
    if (!tournamentId) return;
    const { PrintDialogComponent } = await import('../../list/print/print-dialog.component');
    this.dialog.open(PrintDialogComponent, { data: { tournamentId }, ...DIALOG_FRAME });
  }

  /** Failures reach the global error handler. */
  endTournament(): Promise<void> {
    return this.tournaments.endTournamentWithSideEffects();
  }
}
