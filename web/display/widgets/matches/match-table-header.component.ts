import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { DisplayWidget } from '../../config';

/** The column headings of the current matches. */
@Component({
  selector: 'display-app-match-table-header',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="pel-card-header">
      <div class="pel-card-header-inner table-row">
        <div class="foos-table">{{ 'DISPLAY-EXTERNAL_HEADER-COURT' | translate }}</div>
        @if (options()['showDiscipline'] || options()['showGroup']) {
          <div class="origin" [class.discipline]="options()['showDiscipline']" [class.group]="options()['showGroup']"></div>
        }
        @if (options()['showRound']) {
          <div class="round"></div>
        }
        <div class="name left">{{ 'DISPLAY-EXTERNAL_HEADER-TEAMS' | translate }}</div>
        <div class="vs"></div>
        <div class="name right"></div>
        @if (options()['showElapsedTime']) {
          <div class="time">{{ 'DISPLAY-EXTERNAL_HEADER-TIME' | translate }}</div>
        }
      </div>
    </div>
  `,
})
export class MatchTableHeaderComponent {
  readonly config = input.required<DisplayWidget>();
  readonly courtColumn = input(true);
  protected readonly options = computed(() => this.config().options);
}
