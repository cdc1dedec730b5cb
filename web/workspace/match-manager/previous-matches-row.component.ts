import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { MatMenuModule } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';

import { MatchResultComponent } from '../../kit/atoms/match-result.component';
import { IconButtonComponent, IconComponent } from '../../kit/buttons';
import { Logger } from '../../shell/logging';
import type { Match } from '../../store/records/entities';
import { EntryNameComponent } from '../entry-name/entry-name.component';
import { openResultDialog } from '../result-entry/open-result-dialog';
import { injectTournaments } from '../workspace-engine';
import { injectMatchLabels } from './match-row-labels';

/** A played match (or a bye) with its result and the reset action. */
@Component({
  selector: 'app-previous-matches-row',
  imports: [EntryNameComponent, IconButtonComponent, IconComponent, MatchResultComponent, MatMenuModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @let m = match();
    <div class="match-table-row">
      <div class="cell court"><span class="court-names">{{ storedCourts() }}</span></div>
      <div class="cell group"><span>{{ labels.groupLabel() }}</span></div>
      <div class="cell round"><span>{{ labels.roundLabel() }}</span></div>
      <div class="cell match">
        <div class="side left"><app-entry-name [entryId]="$any(m.entries[0])" [match]="m" align="right" /></div>
        <div class="centre">
          <button type="button" class="vs-button result" [attr.data-result-match]="m._id" (click)="openResult()">
            @if (m.state === 'played') {
              <pel-match-result [encounters]="m.encounters" />
            } @else if (m.state === 'bye') {
              -
            }
          </button>
        </div>
        <div class="side right">
          @if (m.state === 'bye' && !m.entries[1]) {
            {{ 'COMMON-BYE' | translate }}
          } @else {
            <app-entry-name [entryId]="$any(m.entries[1])" [match]="m" />
          }
        </div>
      </div>
      <div class="cell action">
        @if (m.state !== 'bye') {
          <pel-icon-button class="more" icon="more_vert" size="small" [matMenuTriggerFor]="menu" />
          <mat-menu #menu="matMenu" class="pel-menu">
            <button mat-menu-item type="button" class="reset-match" (click)="resetMatch()">
              <pel-icon icon="delete" /> {{ 'COMMON-BTN-RESET_MATCH' | translate }}
            </button>
          </mat-menu>
        }
      </div>
    </div>
  `,
  styleUrl: './match-table.scss',
})
export class PreviousMatchesRowComponent {
  private readonly dialog = inject(MatDialog);
  private readonly tournaments = injectTournaments();
  private readonly log = Logger.get('PreviousMatchesRowComponent');
  readonly match = input.required<Match>();
  protected readonly labels = injectMatchLabels(this.match);
  /** The courts the match was played on, as stored on it; a court removed since shows its stored value. */
  protected readonly storedCourts = computed(() =>
    (this.match().courts ?? []).map((id) => this.tournaments.reader.courtById(id)?.name ?? id).join(','),
  );

  openResult(): void {
    openResultDialog(this.dialog, this.match()._id);
  }

  resetMatch(): void {
    this.tournaments.manager.resetMatch(this.match()._id).catch((error: unknown) => this.log.error('Error resetting match result', error));
  }
}
