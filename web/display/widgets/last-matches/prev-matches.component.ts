import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { debounceTime, map, merge } from 'rxjs';

import type { DisplayWidget } from '../../config';
import { AbstractTournamentService } from '../../../shell/engine';
import type { TournamentExport } from '../../../store/export';
import { whileLoaded } from '../display-tournament-streams';
import { lastMatchRows } from './last-match-rows';
import { ParticipantNamePipe, ResultPipe } from './match-texts';

/** Results come in series (a round closes); the export is built once per series. */
const EXPORT_QUIET_MS = 200;

/** The "Last Matches" list: the played matches of the given documents, newest first. */
@Component({
  selector: 'display-app-prev-matches',
  imports: [ParticipantNamePipe, ResultPipe, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="widget-wrapper last-matches">
      <div class="widget-header"><h2>{{ 'DISPLAY-EXTERNAL-PREV_MATCHES' | translate }}</h2></div>
      <div class="pel-card">
        @for (row of rows(); track row.matchId) {
          <div class="last-match-row">
            <span class="left">{{ row.left | participantName }}</span>
            <span class="result">{{ row.points | result }}</span>
            <span class="right">{{ row.right | participantName }}</span>
          </div>
        }
      </div>
    </div>
  `,
})
export class PrevMatchesComponent {
  readonly config = input.required<DisplayWidget>();
  readonly data = input<readonly TournamentExport[]>([]);
  protected readonly rows = computed(() => lastMatchRows(this.data()));
}

/** The last-matches list of the display's own tournament, read again after every series of results. */
@Component({
  selector: 'display-app-live-prev-matches',
  imports: [PrevMatchesComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<display-app-prev-matches [config]="config()" [data]="documents()" />`,
})
export class LivePrevMatchesComponent {
  readonly config = input.required<DisplayWidget>();
  private readonly tournaments = inject(AbstractTournamentService);
  protected readonly documents = toSignal(
    whileLoaded(
      (streams, id) =>
        merge(streams.tournament(id), streams.anyMatchTrigger()).pipe(
          debounceTime(EXPORT_QUIET_MS),
          map(() => [this.tournaments.reader.exportTournament(id) as TournamentExport]),
        ),
      [] as TournamentExport[],
    ),
    { initialValue: [] },
  );
}
