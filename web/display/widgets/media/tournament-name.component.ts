import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { map } from 'rxjs';

import type { DisplayWidget } from '../../config';
import { resolveWidgetConfig, TOURNAMENT_NAME } from '../../registry';
import type { Tournament } from '../../../store/records/entities';
import { whileLoaded } from '../display-tournament-streams';

/** The names of the given tournaments as a headline, at the configured size. */
@Component({
  selector: 'display-app-tournament-name',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="widget-wrapper tournament-name">
      <h1 [style.font-size.px]="fontSize()">{{ names() }}</h1>
    </div>
  `,
})
export class TournamentNameComponent {
  readonly config = input.required<DisplayWidget>();
  readonly data = input<readonly Pick<Tournament, 'name'>[]>([]);
  protected readonly fontSize = computed(() => resolveWidgetConfig(TOURNAMENT_NAME, this.config(), {}).options['fontSize']);
  protected readonly names = computed(() => this.data().map((tournament) => tournament.name).join(', '));
}

/** The name of the display's own tournament. */
@Component({
  selector: 'display-app-live-tournament-name',
  imports: [TournamentNameComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<display-app-tournament-name [config]="config()" [data]="tournaments()" />`,
})
export class LiveTournamentNameComponent {
  readonly config = input.required<DisplayWidget>();
  protected readonly tournaments = toSignal(
    whileLoaded((streams, id) => streams.tournament(id).pipe(map((tournament) => [tournament])), [] as Tournament[]),
    { initialValue: [] },
  );
}
