import { ChangeDetectionStrategy, Component, computed, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';

import { PelDatePipe } from '../../kit/atoms/date.pipe';
import { Logger } from '../../shell/logging';
import type { Transaction } from '../../store/transactions/transaction';
import { injectTournaments } from '../workspace-engine';

const QUERY_DELAY_MS = 300;

/** The transaction log of the open tournament, with an undo back to any transaction. */
@Component({
  selector: 'app-tournament-debug-dialog',
  imports: [PelDatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="transactions">
      <nav class="list">
        <input class="query" type="text" placeholder="search" (change)="updateQuery($event)" />
        @for (transaction of shown(); track transaction._id) {
          <button type="button" class="transaction" [class.selected]="transaction === selected()" (click)="selectTransaction(transaction)">
            <span>[{{ transaction.number }}] {{ transaction.name }}</span>
            <span class="time">{{ transaction.timestamp | pelDate: 'dateTimeSeconds' }}</span>
          </button>
        }
      </nav>
      <section class="details">
        @if (selected(); as transaction) {
          <h3>{{ transaction.name }}</h3>
          <button type="button" class="reset-to-here" (click)="resetTournament(transaction)">reset to here</button>
          <ol class="changes">
            @for (change of transaction.changes; track $index) {
              <li><button type="button" class="change-link" (click)="selectChange(transaction, $index)">[{{ $index + 1 }}] {{ change.change }}</button></li>
            }
          </ol>
          @for (change of transaction.changes; track $index) {
            <div class="change" [id]="transaction.timestamp + '_' + $index">
              <h4>[{{ $index + 1 }}] {{ change.change }}</h4>
              <pre>{{ json(change) }}</pre>
            </div>
          }
        }
      </section>
    </div>
  `,
  styles: `
    :host { display: block; height: 100%; font-size: 12px; }
    .transactions { display: flex; height: 100%; min-height: 0; }
    .list { flex: none; width: 200px; overflow: auto; display: flex; flex-direction: column; border-right: 2px solid var(--foreground-fg-lines); }
    .query { margin: 4px; font: inherit; }
    .transaction { display: flex; flex-direction: column; padding: 4px 8px; border: 0; background: none; cursor: pointer; font: inherit; text-align: left; }
    .transaction.selected { background: var(--background-bg-muted); }
    .time { color: var(--foreground-fg-muted); }
    .details { flex: 1; min-width: 0; overflow: auto; padding: 0 16px; }
    .change-link { border: 0; background: none; cursor: pointer; font: inherit; color: var(--accent-primary); }
    pre { white-space: pre-wrap; word-break: break-all; }
  `,
})
export class DebugTransactionsComponent {
  private readonly tournaments = injectTournaments();
  private readonly log = Logger.get('DebugTransactionsComponent');

  readonly transactions = toSignal(this.tournaments.getTransactions(), { initialValue: [] });
  readonly selected = signal<Transaction | undefined>(undefined);
  readonly query = signal('');
  readonly shown = computed(() => {
    const query = this.query();
    return query ? this.transactions().filter((t) => JSON.stringify(t).includes(query)) : this.transactions();
  });

  selectTransaction(transaction: Transaction): void {
    this.selected.set(transaction);
  }

  selectChange(transaction: Transaction, index: number): void {
    document.getElementById(`${transaction.timestamp}_${index}`)?.scrollIntoView({ behavior: 'smooth', block: 'center' });
  }

  /** At once, without a confirmation: every later transaction is deleted and the tournament reopened. */
  resetTournament(transaction: Transaction): void {
    this.log.info('Resetting tournament to version', transaction.number);
    this.tournaments.resetTournamentToVersion(transaction.number).catch((error: unknown) => this.log.error('Resetting the tournament failed', error));
  }

  /** The filter follows the committed field value a moment later. */
  updateQuery(event: Event): void {
    const value = (event.target as HTMLInputElement).value;
    setTimeout(() => this.query.set(value), QUERY_DELAY_MS);
  }

  json(value: unknown): string {
    return JSON.stringify(value, null, 2);
  }
}
