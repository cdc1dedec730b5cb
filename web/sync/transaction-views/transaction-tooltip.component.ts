import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { DateService } from '../../shell/i18n/date.service';
import type { TimelineNode } from '../conflicts/timeline-layout';
import { TransactionInfoComponent } from './transaction-info.component';

const sameDay = (a: Date, b: Date) => a.toDateString() === b.toDateString();

/** The card a node of the branch graph shows while the pointer is over it. */
@Component({
  selector: 'app-transaction-tooltip',
  imports: [TranslatePipe, TransactionInfoComponent],
  template: `
    @if (visible()) {
      <div class="card">
        <header>
          <div class="line">
            <span>{{ 'SYNC-TRANSACTION-' + node().transaction.name | translate }}</span>
            <span class="muted">#{{ node().transaction.number }}</span>
          </div>
          <div class="line">
            <span>{{ time() }}</span>
            @if (node().machineName; as machineName) {
              <span class="tag" [style.background]="node().branchColor">{{ machineName }}</span>
            }
          </div>
        </header>
        <app-transaction-info [transaction]="node().transaction" />
      </div>
    }
  `,
  styles: `
    :host { display: block; pointer-events: none; }
    .card { background: var(--mat-sys-surface-container); border: 1px solid var(--mat-sys-outline-variant); border-radius: 8px;
      box-shadow: var(--mat-sys-level2); padding: 12px; min-width: 300px; max-width: 600px; font-size: 14px;
      animation: appear 0.2s ease-out; }
    header { border-bottom: 2px solid var(--mat-sys-outline-variant); margin-bottom: 8px; padding-bottom: 4px; }
    .line { display: flex; justify-content: space-between; align-items: center; gap: 12px; }
    .muted { color: var(--mat-sys-on-surface-variant); }
    .tag { color: #fff; border-radius: 8px; padding: 1px 8px; font-size: 12px; }
    @keyframes appear { from { opacity: 0; transform: translateY(4px); } to { opacity: 1; transform: none; } }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class TransactionTooltipComponent {
  private readonly dates = inject(DateService);
  readonly node = input.required<TimelineNode>();
  readonly visible = input(false);
  /** "Today, " and the short time for today's transactions, else date and time with seconds. */
  protected readonly time = computed(() => {
    const timestamp = this.node().transaction.timestamp;
    return sameDay(new Date(timestamp), new Date())
      ? `Today, ${this.dates.format(timestamp, 'time')}`
      : this.dates.format(timestamp, 'dateTimeSeconds');
  });
}
