import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { FormRowComponent } from '../../kit/forms/form-row.component';
import { NumberSelectComponent } from '../../kit/forms/number-select.component';
import { injectTournaments } from '../../workspace/workspace-engine';
import type { BulkAddRecord } from './random-players';

export type BulkAddResult = BulkAddRecord;

/** How many random entries each discipline gets. */
@Component({
  selector: 'app-bulk-add-players-dialog',
  imports: [
    ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, FormRowComponent,
    NumberSelectComponent, ReactiveFormsModule, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header title="CHECK_IN-DIALOG_HEADLINE-ADD_PLAYERS" (close)="ref.close()" />
      <pel-dialog-content>
        @for (row of rows; track row._id) {
          <pel-form-row [label]="'CHECK_IN-FORM_LABEL-NUMBER_OF_PLAYERS_FOR_DISCIPLINE' | translate: { disciplineName: row.name }">
            <pel-number-select class="amount" [formControl]="row.amount" [min]="0" [max]="100" />
          </pel-form-row>
        }
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button appearance="tertiary" label="COMMON-BTN-CANCEL" (click)="ref.close()" />
        <pel-button class="save" appearance="primary" label="COMMON-BTN-SAVE" (click)="save()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    pel-dialog-content { display: flex; flex-direction: column; gap: 12px; min-height: 400px; }
  `,
})
export class BulkAddPlayersDialogComponent {
  protected readonly ref = inject<MatDialogRef<BulkAddPlayersDialogComponent, BulkAddResult[]>>(MatDialogRef);
  private readonly tournaments = injectTournaments();
  protected readonly rows = this.tournaments.reader
    .disciplinesByTournament(inject<string>(MAT_DIALOG_DATA))
    .map((d) => ({ _id: d._id, name: d.name, amount: new FormControl(0, { nonNullable: true }) }));

  protected save(): void {
    this.ref.close(this.rows.map(({ _id, name, amount }) => ({ _id, name, amount: amount.value })));
  }
}
