import { ChangeDetectionStrategy, Component } from '@angular/core';

import { SnackBarComponent } from '../../kit/dialogs';
import { injectTournaments } from '../workspace-engine';

/** The notice of a finished tournament, with the way back to running it. */
@Component({
  selector: 'app-snackbar-tournament-finished',
  imports: [SnackBarComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-snack-bar
      icon="visibility"
      headline="TOURNAMENT-SNACKBAR_HEADLINE-TOURNAMENT_FINISHED"
      primaryAction="TOURNAMENT-SNACKBAR_BTN-RESUME_TOURNAMENT"
      (primaryActionClick)="resume()"
    />
  `,
})
export class SnackbarTournamentFinishedComponent {
  private readonly tournaments = injectTournaments();

  resume(): Promise<void> {
    return this.tournaments.manager.resumeTournament();
  }
}
