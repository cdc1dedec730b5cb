import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { TournamentDecisions, type TournamentDecision } from './tournament-decisions';

/** Above the list, while any tournament waits for the choice between two branches: each with a button that opens it. */
@Component({
  selector: 'app-tournament-decisions',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, TranslatePipe],
  template: `
    @if (decisions.length > 0) {
      <section class="decisions" data-test="tournament-decisions">
        <p class="explanation">{{ 'TOURNAMENT_LIST-TEXT-NEEDS_DECISION' | translate }}</p>
        @for (decision of decisions; track decision._id) {
          <div class="decision">
            <span class="material-symbols-rounded">sync_problem</span>
            <span class="name">{{ decision.name }}</span>
            <pel-button label="TOURNAMENT_LIST-BTN-DECIDE" appearance="secondary" size="small" (click)="open(decision._id)" />
          </div>
        }
      </section>
    }
  `,
  styles: `
    .decisions {
      display: flex;
      flex-direction: column;
      gap: 8px;
      margin-bottom: 16px;
      padding: 16px;
      border-radius: 12px;
      background: rgba(var(--accent-error-rgb), 0.08);
    }
    .explanation {
      margin: 0;
    }
    .decision {
      display: flex;
      align-items: center;
      gap: 8px;
    }
    .name {
      font-weight: 600;
      flex: 1;
    }
  `,
})
export class TournamentDecisionsComponent {
  private readonly router = inject(Router);
  private readonly source = inject(TournamentDecisions, { optional: true });

  get decisions(): readonly TournamentDecision[] {
    return this.source?.needsDecision() ?? [];
  }

  open(tournamentId: string): void {
    void this.router.navigate(['/', tournamentId]);
  }
}
