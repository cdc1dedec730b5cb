import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import type { CourtId, MatchId, TournamentId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { PassiveMatchRowComponent } from './passive-match-row.component';

export interface ChangeMatchData {
  tournamentId: TournamentId;
  courtId: CourtId;
  /** The match now on the court; none for a free court. */
  matchId?: MatchId;
}

/** The matches that may go on a court instead of its current one; closes with the chosen match's id. */
@Component({
  selector: 'app-change-match-modal',
  imports: [DialogComponent, DialogContentComponent, DialogHeaderComponent, PassiveMatchRowComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header [title]="'TOURNAMENT-DIALOG_HEADLINE-CHANGE_MATCH' | translate: { tableName }" (close)="ref.close()" />
      <pel-dialog-content>
        <div class="candidates size-tiny">
          <div class="head">
            <span class="court">{{ 'TOURNAMENT-TABLE_HEAD-COURT' | translate }}</span>
            <span class="group">{{ 'TOURNAMENT-TABLE_HEAD-DISCIPLINE' | translate }}</span>
            <span class="round">{{ 'TOURNAMENT-TABLE_HEAD-ROUND' | translate }}</span>
          </div>
          @for (id of candidates; track id) {
            <app-passive-match-row class="candidate" [matchId]="id" (click)="ref.close(id)" />
          }
        </div>
      </pel-dialog-content>
    </pel-dialog>
  `,
  styles: `
    .candidates { --row-height: 36px; max-height: 70vh; overflow: auto; padding: 24px; }
    .head { display: flex; font-size: 13px; color: var(--foreground-fg-muted); height: 32px; align-items: center; }
    .head .court { width: 34px; } .head .group { width: 90px; padding-left: 8px; } .head .round { width: 66px; }
    .candidate { cursor: pointer; }
    .candidate:hover { background: var(--background-bg-hover); }
  `,
})
export class ChangeMatchModalComponent {
  protected readonly ref = inject<MatDialogRef<ChangeMatchModalComponent, MatchId>>(MatDialogRef);
  private readonly data = inject<ChangeMatchData>(MAT_DIALOG_DATA);
  private readonly reader = injectTournaments().reader;

  protected readonly tableName: string;
  /** Taken once when the dialog opens; the rows themselves follow their matches. */
  protected readonly candidates: MatchId[];

  constructor() {
    const court = this.reader.courtById(this.data.courtId);
    this.tableName = court?.name || String(court?.number ?? '');
    this.candidates = this.reader
      .nextMatchesByCourt(this.data.tournamentId, this.data.courtId, { includeBlocked: true })
      .map((match) => match._id)
      .filter((id) => id !== this.data.matchId);
  }
}
