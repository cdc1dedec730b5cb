import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { filter, startWith } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, MarkdownComponent } from '../../kit/dialogs';
import { Logger } from '../../shell/logging';
import { TOURNAMENT_ENGINE } from '../../shell/engine';
import type { StoredTransaction } from '../../store/transactions/transaction';
import { SyncState } from '../full-sync/sync-state';
import { resolveBranch, type ConflictResolutionDialogData, type ConflictResolutionResult } from './conflict-resolution';
import { TransactionTimelineComponent } from './transaction-timeline.component';

/** Shows the tournament's branch graph and keeps the path the user picks; closes only through its buttons. */
@Component({
  selector: 'app-conflict-resulution-dialog',
  imports: [
    TranslatePipe,
    ButtonComponent,
    DialogComponent,
    DialogHeaderComponent,
    DialogContentComponent,
    DialogActionsComponent,
    MarkdownComponent,
    TransactionTimelineComponent,
  ],
  template: `
    <pel-dialog>
      <pel-dialog-header title="SYNC-DIALOG_TITLE-CONFLICT_RESOLUTION" [closeButtonVisible]="false" />
      <pel-dialog-content>
        <pel-markdown class="message" text="SYNC-DIALOG_MESSAGE-CONFLICT_RESOLUTION" />
        @if (allTransactions().length > 0) {
          <section>
            <app-transaction-timeline [transactions]="allTransactions()" (branchSelected)="onBranchSelected($event)" />
          </section>
        }
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button [label]="'COMMON-BTN-CANCEL' | translate" (click)="cancel()" />
        <pel-button
          appearance="primary"
          color="primary"
          [label]="'SYNC-BTN-CONFLICT_RESOLUTION_RESOLVE' | translate"
          [disabled]="selectedBranch().length === 0"
          (click)="resolve()"
        />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `
    .message { display: block; font-size: 14px; color: var(--mat-sys-on-surface-variant); }
    .message ::ng-deep p, .message ::ng-deep li { margin: 0 0 12px; }
    section { margin: 24px 0; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class ConflictResulutionDialogComponent {
  private readonly log = Logger.get('ConflictResulutionDialogComponent');
  private readonly dialogRef = inject<MatDialogRef<ConflictResulutionDialogComponent, ConflictResolutionResult>>(MatDialogRef);
  private readonly data = inject<ConflictResolutionDialogData>(MAT_DIALOG_DATA);
  private readonly db = inject(TOURNAMENT_ENGINE).db;
  private readonly state = inject(SyncState);

  readonly allTransactions = signal<StoredTransaction[]>([]);
  readonly selectedBranch = signal<string[]>([]);

  constructor() {
    this.dialogRef.disableClose = true;
    const subscription = this.db.transactionsUpdated$
      .pipe(
        startWith(this.data.tournamentId),
        filter((id) => id === this.data.tournamentId),
      )
      .subscribe((id) => void this.updateTransactions(id));
    inject(DestroyRef).onDestroy(() => subscription.unsubscribe());
  }

  /** A new read rebuilds the graph; the user's chosen path stays chosen. */
  async updateTransactions(tournamentId: string): Promise<void> {
    try {
      this.allTransactions.set(await this.db.getTransactions(tournamentId, { includeDeleted: true }));
    } catch (error) {
      console.error(error);
    }
  }

  onBranchSelected(internalIds: string[]): void {
    this.selectedBranch.set(internalIds);
  }

  cancel(): void {
    this.dialogRef.close({ action: 'cancel' });
  }

  async resolve(): Promise<void> {
    const outcome = await resolveBranch({ db: this.db, state: this.state }, { tournamentId: this.data.tournamentId, selectedBranch: this.selectedBranch() });
    if (outcome.kind === 'resolved') this.dialogRef.close(outcome.result);
  }
}
