import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { injectTournaments } from '../../workspace/workspace-engine';
import type { BulkAddRecord } from './random-players';

export type BulkAddResult = BulkAddRecord;

const AMOUNTS = Array.from({ length: 101 }, (_, i) => i);

/** How many random entries each discipline gets. */
@Component({
  selector: 'app-bulk-add-players-dialog',
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header title="CHECK_IN-DIALOG_HEADLINE-ADD_PLAYERS" (close)="ref.close()" />
      <pel-dialog-content>
        @for (row of rows; track row._id) {
          <label class="row">
            <span>{{ 'CHECK_IN-FORM_LABEL-NUMBER_OF_PLAYERS_FOR_DISCIPLINE' | translate: { disciplineName: row.name } }}</span>
            <select [value]="row.amount" (change)="row.amount = +$any($event.target).value">
              @for (n of amounts; track n) {
                <option [value]="n">{{ n }}</option>
              }
            </select>
          </label>
        }
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button appearance="tertiary" label="COMMON-BTN-CANCEL" (click)="ref.close()" />
        <pel-button class="save" appearance="primary" label="COMMON-BTN-SAVE" (click)="ref.close(rows)" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    pel-dialog-content { display: flex; flex-direction: column; gap: 12px; min-height: 400px; }
    .row { display: flex; justify-content: space-between; align-items: center; gap: 16px; }
  `,
})
export class BulkAddPlayersDialogComponent {
  protected readonly ref = inject<MatDialogRef<BulkAddPlayersDialogComponent, BulkAddResult[]>>(MatDialogRef);
  private readonly tournaments = injectTournaments();
  protected readonly amounts = AMOUNTS;
  protected readonly rows: BulkAddResult[] = this.tournaments.reader
    .disciplinesByTournament(inject<string>(MAT_DIALOG_DATA))
    .map((d) => ({ _id: d._id, name: d.name, amount: 0 }));
}
