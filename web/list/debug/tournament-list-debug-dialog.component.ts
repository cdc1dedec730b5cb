import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MatDialogRef } from '@angular/material/dialog';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs';
import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import { Logger } from '../../shell/logging';
import { APP_DEBUG_SERVICE } from './app-debug-token';

/** Any id may stand here; an id without stored transactions makes the repair do nothing. */
const FIXED_TOURNAMENT_ID = 'pel:REPAIRTOURNAMENT';

/** The list's hidden maintenance dialog: list rows anew, a chain repair and restoring removed tournaments. */
@Component({
  selector: 'app-tournament-list-debug-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, ReactiveFormsModule, SelectComponent],
  template: `
    <pel-dialog>
      <pel-dialog-header title="Debug" (close)="dialogRef.close()" />
      <pel-dialog-content>
        <div class="column">
          <pel-button label="Recalculate Tournament Meta" appearance="primary" (click)="recalculateTournamentMeta()" />
          <pel-button [label]="'Fix ' + fixedId" appearance="primary" (click)="fixTournament()" />
          <pel-select [formControl]="removed" [options]="removedTournaments()" />
          <pel-button label="Restore Tournament" appearance="primary" (click)="restoreTournament()" />
        </div>
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CANCEL" appearance="tertiary" (click)="dialogRef.close()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    .column { display: flex; flex-direction: column; gap: 1rem; }
  `,
})
export class TournamentListDebugDialogComponent {
  protected readonly dialogRef = inject(MatDialogRef<TournamentListDebugDialogComponent>);
  private readonly log = Logger.get('TournamentListDebugDialogComponent');
  private readonly debug = inject(APP_DEBUG_SERVICE);
  protected readonly fixedId = FIXED_TOURNAMENT_ID;
  protected readonly removed = new FormControl<string | null>(null);
  protected readonly removedTournaments = signal<SelectOption<string>[]>([]);

  constructor() {
    this.debug
      .getRemovedTournaments()
      .then((first) => this.removedTournaments.set(first.map(({ tournamentId }) => ({ value: tournamentId, label: tournamentId }))))
      .catch((error: unknown) => this.log.error('Error getting removed tournaments', error));
  }

  protected recalculateTournamentMeta(): void {
    this.log.info('Recalculating tournament meta');
    this.run(this.debug.recalculateMeta());
  }

  protected fixTournament(): void {
    this.log.info('Fixing tournament', this.fixedId);
    this.run(this.debug.fixTournament(this.fixedId));
  }

  protected restoreTournament(): void {
    const id = this.removed.value;
    if (!id) return;
    this.log.info('Restoring tournament', id);
    this.run(this.debug.restoreTournament(id));
  }

  private run(operation: Promise<void>): void {
    operation.catch((error: unknown) => this.log.error('Debug operation failed', error));
  }
}
