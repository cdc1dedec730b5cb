import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';

import type { StoredTransaction } from '../../store/transactions/transaction';
import type { ChangeRecord } from './change-details.components';
import { ChangeInfoComponent } from './change-info.component';

/** The changes of one transaction as a small vertical timeline. */
@Component({
  selector: 'app-transaction-info',
  imports: [ChangeInfoComponent],
  template: `
    @for (change of changes(); track $index) {
      <div class="step" [class.last]="$last"><app-change-info [change]="change" /></div>
    }
  `,
  styles: `
    :host { display: block; }
    .step { position: relative; padding: 0 0 8px 16px; }
    .step::before { content: ''; position: absolute; left: 0; top: 4px; width: 8px; height: 8px; border-radius: 50%;
      background: var(--mat-sys-secondary); }
    .step:not(.last)::after { content: ''; position: absolute; left: 3.5px; top: 12px; bottom: -4px; width: 1px;
      background: var(--mat-sys-secondary); }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class TransactionInfoComponent {
  readonly transaction = input.required<StoredTransaction>();
  protected readonly changes = computed(() => this.transaction().changes as unknown as ChangeRecord[]);
}
