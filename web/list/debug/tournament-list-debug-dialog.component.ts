import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import { Logger } from '../../shell/logging';
import { APP_DEBUG_SERVICE } from './app-debug-token';
import { DebugDialogFrameComponent } from './debug-dialog-frame.component';

/** Any id may stand here; an id without stored transactions makes the repair do nothing. */
const FIXED_TOURNAMENT_ID = 'pel:REPAIRTOURNAMENT';

/** The list's hidden maintenance dialog: list rows anew, a chain repair and restoring removed tournaments. */
@Component({
  selector: 'app-tournament-list-debug-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, DebugDialogFrameComponent, ReactiveFormsModule, SelectComponent],
  template: `
    <app-debug-dialog-frame>
      <pel-button label="Recalculate Tournament Meta" appearance="primary" (click)="recalculateTournamentMeta()" />
      <pel-button [label]="'Fix ' + fixedId" appearance="primary" (click)="fixTournament()" />
      <pel-select [formControl]="removed" [options]="removedTournaments()" />
      <pel-button label="Restore Tournament" appearance="primary" (click)="restoreTournament()" />
    </app-debug-dialog-frame>
  `,
})
export class TournamentListDebugDialogComponent {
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
