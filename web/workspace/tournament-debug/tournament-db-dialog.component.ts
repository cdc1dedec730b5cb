import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { MatDialogRef } from '@angular/material/dialog';

import { DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { DebugActionsComponent } from './debug-actions.component';
import { DebugDbBrowserComponent } from './debug-db-browser.component';
import { DebugStatisticsComponent } from './debug-statistics.component';
import { DebugSwissComponent } from './debug-swiss.component';
import { DebugTransactionsComponent } from './debug-transactions.component';

export const DEBUG_TABS = [
  { id: 'database', title: 'Database' },
  { id: 'transactions', title: 'Transactions' },
  { id: 'actions', title: 'Actions' },
  { id: 'swiss', title: 'Swiss' },
  { id: 'statistics', title: 'Statistics' },
] as const;

export type DebugTab = (typeof DEBUG_TABS)[number]['id'];

/** The developer toolbox over the open tournament; each tab's view exists only while it is selected. */
@Component({
  selector: 'app-tournament-db-dialog',
  imports: [
    DebugActionsComponent, DebugDbBrowserComponent, DebugStatisticsComponent, DebugSwissComponent, DebugTransactionsComponent, DialogComponent,
    DialogContentComponent, DialogHeaderComponent, TabComponent, TabsComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog class="debug-dialog">
      <pel-dialog-header title="DEBUG" (close)="ref.close()" />
      <pel-tabs class="debug-tabs" [selectedIndex]="selectedIndex()" (selectedIndexChange)="selectedIndex.set($event)">
        @for (tab of tabs; track tab.id) {
          <pel-tab [class]="'tab-' + tab.id">{{ tab.title }}</pel-tab>
        }
      </pel-tabs>
      <pel-dialog-content class="debug-content">
        @switch (selectedTab()) {
          @case ('database') { <app-debug-tournament-db-dialog /> }
          @case ('transactions') { <app-tournament-debug-dialog /> }
          @case ('actions') { <app-debug-actions /> }
          @case ('swiss') { <app-debug-swiss /> }
          @case ('statistics') { <app-debug-statistics /> }
        }
      </pel-dialog-content>
    </pel-dialog>
  `,
  styles: `
    .debug-dialog { display: flex; flex-direction: column; height: 100%; }
    .debug-tabs { padding: 0 24px; }
    .debug-content { flex: 1; min-height: 0; display: block; height: calc(90vh - 140px); }
  `,
})
export class TournamentDbDialogComponent {
  protected readonly ref = inject(MatDialogRef<TournamentDbDialogComponent>);
  readonly tabs = DEBUG_TABS;
  readonly selectedIndex = signal(0);
  readonly selectedTab = computed<DebugTab>(() => DEBUG_TABS[this.selectedIndex()]?.id ?? 'database');
}

/** The dialog's size: 80 % of the window wide, 90 % high. */
export const TOURNAMENT_DB_DIALOG_CONFIG = { width: '80vw', maxWidth: '80vw', height: '90vh' };
