import { ChangeDetectionStrategy, Component, computed, effect, input, untracked } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, filter, map, of, switchMap } from 'rxjs';

import { NumberSelectComponent } from '../../../kit/forms/number-select.component';
import { SidebarAccordionComponent } from '../../../kit/widgets/sidebar-accordion.component';
import { TOURNAMENT_MODE_CONFIGS } from '../../../modes/core/tournament-mode-config';
import { Logger } from '../../../shell/logging';
import type { Group, Stage, TournamentId } from '../../../store/records/entities';
import { injectTournaments } from '../../workspace-engine';

const DEFAULT_MAX_PLANNED_ROUNDS = 20;

/** Whether a group's rounds are drawn ahead up to a planned number that can be changed here. */
export function hasPlannedRounds(group: Pick<Group, 'tournamentMode' | 'options'>): boolean {
  const options = (group.options ?? {}) as { preDrawMatches?: boolean; numRoundsPlanned?: number };
  const mode = group.tournamentMode as keyof typeof TOURNAMENT_MODE_CONFIGS | undefined;
  if (!mode) return !!options.numRoundsPlanned;
  return !!TOURNAMENT_MODE_CONFIGS[mode]?.supportsPreDraw && !!options.preDrawMatches && !!options.numRoundsPlanned;
}

/** One group's current and last round, with the planned number of rounds to choose where the group has one. */
@Component({
  selector: 'app-current-round-widget-group-row',
  imports: [NumberSelectComponent, ReactiveFormsModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @let g = group();
    <div class="line group-row">
      @if (disciplineName()) {
        <span class="label">{{ disciplineName() }}&nbsp;</span>
      }
      <span class="grow">{{ g.name ? (g.name | translate) : ('COMMON-TOURNAMENT-GROUP_NAME' | translate: { index: g.order + 1 }) }}</span>
      <span class="numbers">
        {{ current() }} /&nbsp;
        @if (planned()) {
          <pel-number-select class="planned-rounds tiny" [min]="minimum()" [max]="maximum()" [formControl]="plannedRounds" />
        } @else {
          {{ last() }}
        }
      </span>
    </div>
  `,
  styleUrl: './widgets.scss',
})
export class CurrentRoundWidgetGroupRowComponent {
  private readonly tournaments = injectTournaments();
  private readonly log = Logger.get('CurrentRoundWidgetGroupRowComponent');
  readonly group = input.required<Group>();
  readonly disciplineName = input('');

  private readonly groupId$ = toObservable(computed(() => this.group()._id));
  private readonly streams = this.tournaments.streams;
  readonly current = toSignal(this.groupId$.pipe(switchMap((id) => this.streams.currentRoundNumByGroup(id))), { initialValue: 0 });
  private readonly lastRound = toSignal(this.groupId$.pipe(switchMap((id) => this.streams.lastRoundNumByGroup(id))), { initialValue: 0 });
  private readonly minPlanned = toSignal(this.groupId$.pipe(switchMap((id) => this.streams.minPlannedRoundsByGroup(id))), { initialValue: 1 });
  private readonly maxPlanned = toSignal(this.groupId$.pipe(switchMap((id) => this.streams.maxPlannedRoundsByGroup(id))), {
    initialValue: DEFAULT_MAX_PLANNED_ROUNDS,
  });
  readonly last = computed(() => Math.max(this.lastRound(), Number(this.group().options?.['numRoundsPlanned'] ?? 0)));
  readonly planned = computed(() => hasPlannedRounds(this.group()));
  readonly minimum = computed(() => Math.max(this.minPlanned() || 1, this.current()));
  readonly maximum = computed(() => this.maxPlanned() || DEFAULT_MAX_PLANNED_ROUNDS);
  readonly plannedRounds = new FormControl<number | null>(null);

  constructor() {
    effect(() => {
      const last = this.last();
      untracked(() => this.plannedRounds.setValue(last, { emitEvent: false }));
    });
    this.plannedRounds.valueChanges.subscribe((value) => {
      if (!value) return;
      this.tournaments.manager
        .updateOptionsForStage(this.group().stageId, { numRoundsPlanned: value })
        .catch((error: unknown) => this.log.error('Failed to update options for stage', error));
    });
  }
}

/** The groups of one stage. */
@Component({
  selector: 'app-current-round-widget-stage-row',
  imports: [CurrentRoundWidgetGroupRowComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @for (group of groups(); track group._id) {
      <app-current-round-widget-group-row [group]="group" [disciplineName]="disciplineName()" />
    }
  `,
  styleUrl: './widgets.scss',
})
export class CurrentRoundWidgetStageRowComponent {
  private readonly tournaments = injectTournaments();
  readonly stage = input.required<Stage>();
  readonly multiDiscipline = input(false);
  readonly groups = toSignal(
    toObservable(computed(() => this.stage()._id)).pipe(
      switchMap((id) => this.tournaments.streams.groupsByStage(id)),
      map((groups) => [...groups].sort((a, b) => a.order - b.order)),
    ),
    { initialValue: [] },
  );
  readonly disciplineName = computed(() =>
    this.multiDiscipline()
      ? `[${this.tournaments.reader.disciplinesByIds(this.stage().disciplineIds).map((d) => d.shortName).join(',')}]`
      : '',
  );
}

/** The current round of every group of the latest stage of each discipline. */
@Component({
  selector: 'app-current-round-widget',
  imports: [CurrentRoundWidgetStageRowComponent, SidebarAccordionComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-sidebar-accordion headline="TOURNAMENT-MANAGER_HEADLINE-CURRENT_ROUND">
      <div class="widget-body">
        @for (stage of stages(); track stage._id) {
          <app-current-round-widget-stage-row [stage]="stage" [multiDiscipline]="multiDiscipline()" />
        }
      </div>
    </pel-sidebar-accordion>
  `,
  styleUrl: './widgets.scss',
})
export class CurrentRoundWidgetComponent {
  private readonly tournaments = injectTournaments();
  readonly tournamentId = input<TournamentId>();
  private readonly id$ = toObservable(this.tournamentId).pipe(filter((id): id is TournamentId => !!id));
  readonly multiDiscipline = toSignal(
    this.id$.pipe(switchMap((id) => this.tournaments.streams.tournament(id)), map((t) => !!t.options?.multiDisciplineTournament)),
    { initialValue: false },
  );
  readonly stages = toSignal(
    this.id$.pipe(
      switchMap((id) => this.tournaments.streams.disciplines(id)),
      switchMap((disciplines) =>
        disciplines.length
          ? combineLatest(disciplines.map((d) => this.tournaments.streams.latestStageByDiscipline(d._id)))
          : of([] as Stage[]),
      ),
      map((stages) => stages.filter((stage, index) => stages.findIndex((s) => s._id === stage._id) === index)),
    ),
    { initialValue: [] },
  );
}
