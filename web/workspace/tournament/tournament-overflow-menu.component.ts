import { ChangeDetectionStrategy, Component, computed, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatMenuModule } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';
import { of, switchMap } from 'rxjs';

import { IconButtonComponent, IconComponent, LinkButtonDirective } from '../../kit/buttons';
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

  private readonly tournament = toSignal(
    this.tournaments.currentTournamentId$.pipe(
      switchMap((id) => (id ? this.tournaments.streams.tournament(id) : of(undefined))),
    ),
  );
  protected readonly state = computed(() => this.tournament()?.state);

  /** Failures reach the global error handler. */
  endTournament(): Promise<void> {
    return this.tournaments.endTournamentWithSideEffects();
  }
}
