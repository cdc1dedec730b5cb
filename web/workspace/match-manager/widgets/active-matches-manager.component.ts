import { ChangeDetectionStrategy, Component, input } from '@angular/core';

import type { TournamentId } from '../../../store/records/entities';
import { PausedEntriesWidgetComponent, ReannouncementWidgetComponent, UnannouncedMatchesWidgetComponent } from './call-widgets.component';
import { CurrentRoundWidgetComponent } from './current-round-widget.component';
import { MatchDurationWidgetComponent, RoundDurationWidgetComponent } from './duration-widgets.component';
import { StartDisciplineWidgetComponent } from './start-discipline-widget.component';

/** The Manager tab: the widgets that tell what needs attention on the courts. */
@Component({
  selector: 'app-active-matches-manager',
  imports: [PausedEntriesWidgetComponent, ReannouncementWidgetComponent, UnannouncedMatchesWidgetComponent, CurrentRoundWidgetComponent, MatchDurationWidgetComponent, RoundDurationWidgetComponent, StartDisciplineWidgetComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (tournamentId(); as id) {
      <div class="widgets">
        <app-start-discipline-widget [tournamentId]="id" />
        <app-reannouncement-widget [tournamentId]="id" />
        <app-paused-entries-widget [tournamentId]="id" />
        <app-unannounced-matches-widget [tournamentId]="id" />
        <app-current-round-widget [tournamentId]="id" />
        <app-match-duration-widget />
        <app-round-duration-widget />
      </div>
    }
  `,
  styles: `.widgets { display: flex; flex-direction: column; padding: 8px; }`,
})
export class ActiveMatchesManagerComponent {
  readonly tournamentId = input<TournamentId>();
}
