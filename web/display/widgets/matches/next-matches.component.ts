import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';

import type { DisplayScreen, DisplayWidget } from '../../config';
import type { DisplayWidgetControlValues } from '../../channel/display-channel-messages';
import { CURRENT_MATCHES, NEXT_MATCHES, resolveWidgetConfig, resolveWidgetOption } from '../../registry';
import type { Match } from '../../../store/records/entities';
import { whileLoaded } from '../display-tournament-streams';
import { NextMatchRowComponent } from './next-match-row.component';

const NEXT_MATCHES_LIMIT = 10;
const DEFAULT_ROW_HEIGHT = 40;

/**
 * The court column is as wide as the badge of a current-matches widget on the same screen: its row
 * height is the remote-control value of the first such widget, else this widget's own.
 */
export function currentMatchesRowHeight(own: number, values: DisplayWidgetControlValues, screen: DisplayScreen | undefined): number {
  const current = screen?.widgets.find((widget) => widget.type === 'current-matches');
  if (!current) return own;
  return Number(resolveWidgetOption(values, current._id, 'rowHeight', CURRENT_MATCHES, own));
}

/** The next playable matches, at most ten. */
@Component({
  selector: 'display-app-next-matches',
  imports: [NextMatchRowComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="widget-wrapper upcoming" [style.font-size.px]="options()['fontSize']" [style.--row-height.px]="rowHeight()">
      @if (options()['showHeadline']) {
        <div class="widget-header"><h2>{{ 'DISPLAY-EXTERNAL-NEXT_MATCHES' | translate }}</h2></div>
      }
      <div class="column-wrapper">
        <div class="pel-card">
          <div class="table-content">
            @for (match of matches(); track match._id; let last = $last) {
              <display-app-display-next-match-row [match]="match" [config]="resolved()" [currentMatchesRowHeight]="courtRowHeight()" [last]="last" />
            }
          </div>
        </div>
      </div>
    </div>
  `,
})
export class NextMatchesComponent {
  readonly config = input.required<DisplayWidget>();
  readonly displayWidgetControlValues = input<DisplayWidgetControlValues>({});
  readonly screenConfig = input<DisplayScreen>();

  protected readonly resolved = computed(() => resolveWidgetConfig(NEXT_MATCHES, this.config(), this.displayWidgetControlValues()));
  protected readonly options = computed(() => this.resolved().options);
  protected readonly rowHeight = computed(() => Number(this.options()['rowHeight']) || DEFAULT_ROW_HEIGHT);
  protected readonly courtRowHeight = computed(() =>
    currentMatchesRowHeight(this.rowHeight(), this.displayWidgetControlValues(), this.screenConfig()),
  );
  protected readonly matches = toSignal(
    whileLoaded((streams, id) => streams.nextMatchesByTournament(id, { limit: NEXT_MATCHES_LIMIT, includePlanned: true }), [] as Match[]),
    { initialValue: [] },
  );
}
