import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { filter, map, switchMap } from 'rxjs';

import { ButtonComponent } from '../../../kit/buttons';
import { SidebarAccordionComponent } from '../../../kit/widgets/sidebar-accordion.component';
import type { Stage, TournamentId } from '../../../store/records/entities';
import { injectTournaments } from '../../workspace-engine';

/** "[A,B]" from the short names of a stage's disciplines. */
function bracketedShortNames(tournaments: ReturnType<typeof injectTournaments>, stage: Stage): string {
  return `[${tournaments.reader.disciplinesByIds(stage.disciplineIds).map((d) => d.shortName).join(',')}]`;
}

/** One stage of the start widget: its disciplines, name and the start button while it is ready. */
@Component({
  selector: 'app-start-discipline-widget-row',
  imports: [ButtonComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="line">
      <span class="label">{{ shortNames() }}</span>
      <span class="grow">{{ stage().name }}</span>
      @if (stage().state === 'ready') {
        <pel-button class="start-stage" size="small" color="primary" [label]="'TOURNAMENT-MANAGER_BTN-START_DISCIPLINE' | translate: { name: shortNames() }" (click)="startStage.emit(stage())" />
      } @else {
        <span class="muted">{{ 'COMMON-TOURNAMENT_STATE-' + stage().state | translate }}</span>
      }
    </div>
  `,
  styleUrl: './widgets.scss',
})
export class StartDisciplineWidgetRowComponent {
  private readonly tournaments = injectTournaments();
  readonly stage = input.required<Stage>();
  readonly startStage = output<Stage>();
  readonly shortNames = computed(() => bracketedShortNames(this.tournaments, this.stage()));
}

/** Starts the stages that are ready, one by one or all at once. */
@Component({
  selector: 'app-start-discipline-widget',
  imports: [ButtonComponent, SidebarAccordionComponent, StartDisciplineWidgetRowComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (readyStages().length) {
      @if (multiDiscipline()) {
        <pel-sidebar-accordion headline="TOURNAMENT-MANAGER_HEADLINE-START_DISCIPLINES">
          <div class="widget-body">
            @for (stage of activeStages(); track stage._id) {
              <app-start-discipline-widget-row [stage]="stage" (startStage)="startStage($event)" />
            }
            <pel-button class="full start-all" color="primary" label="TOURNAMENT-MANAGER_HEADLINE-START_ALL_DISCIPLINES" (click)="startAllStages()" />
          </div>
        </pel-sidebar-accordion>
      } @else {
        <pel-sidebar-accordion headline="TOURNAMENT-MANAGER_HEADLINE-START_TOURNAMENT">
          <div class="widget-body">
            <pel-button class="full start-tournament" color="primary" [label]="'TOURNAMENT-MANAGER_BTN-START_DISCIPLINE' | translate: { name: activeStages()[0]?.name ?? '' }" (click)="startTournament()" />
          </div>
        </pel-sidebar-accordion>
      }
    }
  `,
  styleUrl: './widgets.scss',
})
export class StartDisciplineWidgetComponent {
  private readonly tournaments = injectTournaments();
  readonly tournamentId = input<TournamentId>();
  private readonly id$ = toObservable(this.tournamentId).pipe(filter((id): id is TournamentId => !!id));
  readonly readyStages = toSignal(this.id$.pipe(switchMap((id) => this.tournaments.streams.readyStages(id))), { initialValue: [] });
  readonly activeStages = toSignal(
    this.id$.pipe(switchMap((id) => this.tournaments.streams.activeStages(id, { excludeFinishedDisciplines: true }))),
    { initialValue: [] },
  );
  /** Read once per tournament. */
  readonly multiDiscipline = toSignal(
    this.id$.pipe(map((id) => !!this.tournaments.reader.tournamentById(id).options?.multiDisciplineTournament)),
    { initialValue: false },
  );

  /** Failures reach the global error handler. */
  startStage(stage: Stage): Promise<unknown> {
    return this.tournaments.startStages([stage._id]);
  }

  startAllStages(): Promise<unknown> {
    return this.tournaments.startAllStages();
  }

  startTournament(): Promise<unknown> {
    return this.tournaments.startAllStages();
  }
}
