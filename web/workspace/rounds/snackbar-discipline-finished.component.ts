import { ChangeDetectionStrategy, Component, input } from '@angular/core';

import { SnackBarComponent } from '../../kit/dialogs';
import { injectTournaments } from '../workspace-engine';

/** The notice of a finished discipline, with the way back to running it. */
@Component({
  selector: 'app-snackbar-discipline-finished',
  imports: [SnackBarComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-snack-bar
      icon="visibility"
      headline="TOURNAMENT-SNACKBAR_HEADLINE-DISCIPLINE_FINISHED"
      primaryAction="TOURNAMENT-SNACKBAR_BTN-RESUME_DISCIPLINE"
      (primaryActionClick)="resume()"
    />
  `,
})
export class SnackbarDisciplineFinishedComponent {
  private readonly tournaments = injectTournaments();
  readonly disciplineId = input.required<string>();

  /** Failures reach the global error handler. */
  resume(): Promise<void> {
    return this.tournaments.resumeDiscipline(this.disciplineId());
  }
}
