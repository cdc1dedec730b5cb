import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, map } from 'rxjs';

import type { DisplayWidget } from '../../config';
import type { DisplayWidgetControlValues } from '../../channel/display-channel-messages';
import { resolveWidgetConfig, STANDINGS_TABLE } from '../../registry';
import { AbstractTournamentService } from '../../../shell/engine';
import type { Group, Stage } from '../../../store/records/entities';
import { GroupNameComponent, ScrollContainerComponent, TournamentStandingsTableComponent } from '../../../workspace/standings';
import { whileLoaded } from '../display-tournament-streams';

interface StageGroups {
  stage: Stage;
  disciplineShortName: string;
  groups: Group[];
}

/** A value of 0 or empty falls back to the default. */
const orDefault = (value: unknown, fallback: number): number => Number(value) || fallback;

/** The standings of the running groups, scrolling by themselves when taller than the box. */
@Component({
  selector: 'display-app-standings-table',
  imports: [GroupNameComponent, ScrollContainerComponent, TournamentStandingsTableComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="standings-table-widget widget-wrapper" [class]="'align-' + options()['verticalAlign']">
      @if (single(); as only) {
        <div class="group single">
          <div class="widget-header"><h2>{{ 'TOURNAMENT-HEADLINE-STANDINGS' | translate }}</h2></div>
          <div class="widget-body" [style.font-size.px]="fontSize()">
            <pel-tournament-standings-table
              [groupId]="only.group._id"
              [stageId]="only.stage._id"
              [automaticScrolling]="!options()['disableScroll']"
              [scrollSpeed]="scrollSpeed()"
              [manualScroll]="true"
              [hideScrollbars]="true"
              [scale]="scale()"
              [numColumns]="orDefault(options()['numColumns'], 1)"
              [maxStandingsColumns]="orDefault(options()['maxStandingsColumns'], 5)"
            />
          </div>
        </div>
      } @else if (running().length) {
        <pel-scroll-container
          [scale]="scale()"
          [columns]="orDefault(options()['numColumns'], 1)"
          [automaticScrolling]="!options()['disableScroll']"
          [manualScroll]="true"
          [hideScrollbars]="true"
          [scrollSpeed]="scrollSpeed()"
        >
          @for (item of running(); track item.stage._id) {
            @for (group of item.groups; track group._id) {
              <div class="group">
                <div class="widget-header">
                  <h2>
                    @if (multiDiscipline()) {
                      {{ ' [' + item.disciplineShortName + '] ' }}
                    }
                    <pel-group-name [group]="group" />
                  </h2>
                </div>
                <div [style.font-size.px]="fontSize()">
                  <pel-tournament-standings-table [groupId]="group._id" [stageId]="item.stage._id" />
                </div>
              </div>
            }
          }
        </pel-scroll-container>
      }
    </div>
  `,
})
export class StandingsTableWidgetComponent {
  readonly config = input.required<DisplayWidget>();
  readonly displayWidgetControlValues = input<DisplayWidgetControlValues>({});
  readonly scale = input(1);

  private readonly tournaments = inject(AbstractTournamentService);
  protected readonly orDefault = orDefault;
  protected readonly options = computed(() => resolveWidgetConfig(STANDINGS_TABLE, this.config(), this.displayWidgetControlValues()).options);
  protected readonly fontSize = computed(() => orDefault(this.options()['fontSize'], 13));
  protected readonly scrollSpeed = computed(() => orDefault(this.options()['scrollSpeed'], 5));

  private readonly stages = toSignal(
    whileLoaded(
      (streams, id) =>
        combineLatest([streams.activeStages(id, { excludeFinishedDisciplines: true }), streams.tournament(id)]).pipe(
          map(([stages, tournament]) => ({ items: stages.map((stage) => this.groupsOf(stage)), multi: !!tournament.options?.multiDisciplineTournament })),
        ),
      { items: [] as StageGroups[], multi: false },
    ),
  );
  protected readonly running = computed(() => (this.stages()?.items ?? []).filter((item) => item.groups.length > 0));
  protected readonly multiDiscipline = computed(() => this.stages()?.multi ?? false);
  /** Exactly one running group: the single layout. */
  protected readonly single = computed(() => {
    const running = this.running();
    const count = running.reduce((sum, item) => sum + item.groups.length, 0);
    return count === 1 ? { stage: running[0]!.stage, group: running[0]!.groups[0]! } : undefined;
  });

  private groupsOf(stage: Stage): StageGroups {
    const { reader } = this.tournaments;
    return {
      stage,
      disciplineShortName: reader.disciplineNameByStage(stage._id).shortName,
      groups: reader.groupsByStage(stage._id).filter((group) => group.state === 'running'),
    };
  }
}
