import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';

import type { DisplayWidget } from '../../config';
import type { DisplayWidgetControlValues } from '../../channel/display-channel-messages';
import { CURRENT_MATCHES, resolveWidgetConfig } from '../../registry';
import { whileLoaded } from '../display-tournament-streams';
import { CurrentMatchRowComponent } from './current-match-row.component';
import { MatchTableHeaderComponent } from './match-table-header.component';

/** One row per court in number order, with the match being played there. */
@Component({
  selector: 'display-app-current-matches',
  imports: [CurrentMatchRowComponent, MatchTableHeaderComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="widget-wrapper live" [style.font-size.px]="options()['fontSize']" [style.--row-height.px]="options()['rowHeight']">
      @if (options()['showHeadline']) {
        <div class="widget-header"><h2>{{ 'DISPLAY-EXTERNAL-LIVE' | translate }}</h2></div>
      }
      <div class="column-wrapper" [style.--num-columns]="options()['numColumns']">
        <div class="pel-card">
          @if (options()['showTableHeader']) {
            <display-app-match-table-header [config]="resolved()" [courtColumn]="true" />
          }
          <div class="table-content">
            @for (courtId of courtIds(); track courtId; let last = $last) {
              <display-app-current-match-row [courtId]="courtId" [config]="resolved()" [last]="last" />
            }
          </div>
        </div>
      </div>
    </div>
  `,
})
export class CurrentMatchesComponent {
  readonly config = input.required<DisplayWidget>();
  readonly displayWidgetControlValues = input<DisplayWidgetControlValues>({});

  protected readonly resolved = computed(() => resolveWidgetConfig(CURRENT_MATCHES, this.config(), this.displayWidgetControlValues()));
  protected readonly options = computed(() => this.resolved().options);
  protected readonly courtIds = toSignal(
    whileLoaded((streams, id) => streams.courtIdsByTournament(id, { includeDeactivated: false }), [] as string[]),
    { initialValue: [] },
  );
}
