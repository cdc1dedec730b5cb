import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';

import type { Match } from '../../store/records/entities';
import { EntryNameComponent } from '../entry-name/entry-name.component';
import { openResultDialog } from '../result-entry/open-result-dialog';
import { injectMatchLabels } from './match-row-labels';

/** A match waiting for a court, or planned or running on one. */
@Component({
  selector: 'app-next-matches-row',
  imports: [EntryNameComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @let m = match();
    <div class="match-table-row">
      <div class="cell court">
        <span class="badge" [class.empty]="!labels.courtNames()" [class.active]="m.state === 'running'">{{ labels.courtNames() }}</span>
      </div>
      <div class="cell group"><span>{{ labels.groupLabel() }}</span></div>
      <div class="cell round"><span>{{ labels.roundLabel() }}</span></div>
      <div class="cell match">
        <div class="side left"><app-entry-name [entryId]="$any(m.entries[0])" [match]="m" align="right" /></div>
        <div class="centre"><button type="button" class="vs-button" [attr.data-result-match]="m._id" (click)="openResult()">vs</button></div>
        <div class="side right"><app-entry-name [entryId]="$any(m.entries[1])" [match]="m" /></div>
      </div>
      <div class="cell action"></div>
    </div>
  `,
  styleUrl: './match-table.scss',
})
export class NextMatchesRowComponent {
  private readonly dialog = inject(MatDialog);
  readonly match = input.required<Match>();
  protected readonly labels = injectMatchLabels(this.match);

  openResult(): void {
    openResultDialog(this.dialog, this.match()._id);
  }
}
