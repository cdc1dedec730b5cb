import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { Router, RouterOutlet } from '@angular/router';

import { SidebarItemComponent } from '../../kit/widgets/sidebar-item.component';
import { SidebarComponent } from '../../kit/widgets/sidebar.component';
import { Logger } from '../../shell/logging';
import { PlayerDbDebugDialogComponent } from '../debug/player-db-debug-dialog.component';

/** The player database area: the application side bar beside the list or set-up page. */
@Component({
  selector: 'app-player-db',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [RouterOutlet, SidebarComponent, SidebarItemComponent],
  host: { '(window:keydown)': 'onKeyDown($event)' },
  template: `
    <app-sidebar>
      <app-sidebar-item class="sidebar-item" icon="trophy" tooltip="COMMON-SIDEBAR-TOURNAMENTS" [active]="false" data-test="sidebar-tournaments" (click)="onTournamentClick()" />
      <app-sidebar-item class="sidebar-item" icon="badge" tooltip="COMMON-SIDEBAR-PLAYER_DB" [active]="true" />
      <app-sidebar-item class="sidebar-bottom-item" icon="tune" tooltip="COMMON-BTN-SETTINGS" [active]="false" (click)="onSettingsClick()" />
      <div sidebarContent class="page"><router-outlet /></div>
    </app-sidebar>
  `,
  styles: `
    :host { display: block; height: 100%; }
    .page { height: 100%; }
  `,
})
export class PlayerDbComponent {
  private readonly log = Logger.get('PlayerDbComponent');
  private readonly router = inject(Router);
  private readonly dialog = inject(MatDialog);

  onTournamentClick(): void {
    this.log.info('onTournamentClick()');
    void this.router.navigate(['/list']);
  }

  onSettingsClick(): void {
    this.log.info('onSettingsClick()');
    void this.router.navigate(['/account']);
  }

  debugTransactions(): void {
    this.dialog.open(PlayerDbDebugDialogComponent, { panelClass: 'pel', backdropClass: 'pel' });
  }

  protected onKeyDown(event: KeyboardEvent): void {
    if (event.altKey && event.shiftKey && !event.ctrlKey && !event.metaKey && event.code === 'KeyD') {
      event.preventDefault();
      this.debugTransactions();
    }
  }
}
