import { ChangeDetectionStrategy, Component, computed, effect, inject, signal, untracked } from '@angular/core';
import { takeUntilDestroyed, toObservable, toSignal } from '@angular/core/rxjs-interop';
import { Router } from '@angular/router';
import { of, switchMap } from 'rxjs';

import { CmdKShortcutDirective } from '../entry-search/cmd-k-shortcut.directive';
import { formatDisciplineLabel } from '../../kit/atoms/labels';
import { WindowTabComponent, WindowTabsComponent } from '../../kit/pickers/window-tabs.component';
import { Logger } from '../../shell/logging';
import type { DisciplineId, Stage, StageId, TournamentState } from '../../store/records/entities';
import { routerState$ } from '../router-state';
import { injectTournaments } from '../workspace-engine';
import { CreateEliminationComponent } from '../../setup/elimination/create-elimination.component';
import { CreatePoulesComponent } from '../../setup/poules/create-poules.component';
import { EditGroupsComponent } from '../../setup/poules/edit-groups.component';
import { MainComponent } from './main.component';
import { getViewFromStage, type DisciplineView } from './stage-view';

interface DisciplineState {
  disciplineId: DisciplineId;
  stageId: StageId;
  view: DisciplineView;
}

interface StageTab {
  stage: Stage;
  name: string;
  finished: boolean;
  separatorBefore: boolean;
}

/**
 * One stage of one discipline: the window tabs of the active stages and each stage's view below them.
 * The setup views are deferred: their form, date and drag-and-drop code loads when a stage first shows one.
 */
@Component({
  selector: 'app-discipline',
  imports: [CreateEliminationComponent, CreatePoulesComponent, EditGroupsComponent, MainComponent, WindowTabComponent, WindowTabsComponent],
  // Ctrl/Cmd+K toggles the entry search while the discipline page is shown.
  hostDirectives: [CmdKShortcutDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './discipline.component.html',
  styleUrl: './discipline.component.scss',
})
export class DisciplineComponent {
  private readonly tournaments = injectTournaments();
  private readonly router = inject(Router);
  private readonly log = Logger.get('DisciplineComponent');

  readonly tournamentId = this.tournaments.tournamentId();
  readonly tournamentState = toSignal(this.tournaments.streams.tournamentState(this.tournamentId), {
    initialValue: 'planned' as TournamentState,
  });
  readonly activeStages = toSignal(
    toObservable(this.tournamentState).pipe(
      switchMap((state) =>
        this.tournaments.streams.activeStages(this.tournamentId, { finishedDisciplinesLast: state !== 'finished' }),
      ),
    ),
    { initialValue: [] as Stage[] },
  );
  readonly additionalStage = signal<Stage | undefined>(undefined);
  readonly allStages = computed(() => {
    const extra = this.additionalStage();
    const active = this.activeStages();
    return extra && !active.some((s) => s._id === extra._id) ? [...active, extra] : active;
  });
  readonly currentStageId = signal<StageId>('');
  readonly currentDisciplineId = signal<DisciplineId>('');
  readonly states = signal(new Map<StageId, DisciplineState>());

  readonly tabs = computed(() => this.tabsOf(this.activeStages(), this.tournamentState()));
  readonly selectedTab = computed(() => {
    const tabs = this.tabs();
    const byStage = tabs.findIndex((t) => t.stage._id === this.currentStageId());
    if (byStage >= 0) return byStage;
    return tabs.findIndex((t) => t.stage.disciplineIds.includes(this.currentDisciplineId()));
  });

  constructor() {
    for (const discipline of this.tournaments.reader.runningDisciplinesByTournament(this.tournamentId)) {
      const stage = this.tournaments.reader.latestStageByDiscipline(discipline._id, { includeCancelled: true });
      this.store({ disciplineId: discipline._id, stageId: stage._id, view: getViewFromStage(stage) });
    }
    routerState$(this.router)
      .pipe(takeUntilDestroyed())
      .subscribe(({ params }) => this.follow(params['disciplineId'], params['stageId'], params['view']));
  }

  private follow(disciplineId: string | undefined, stageId: string | undefined, view: string | undefined): void {
    if (!disciplineId || !stageId) return;
    const stage = this.tournaments.reader.stageOrNullById(stageId);
    if (!stage) {
      this.log.warn(`No stage ${stageId}`);
      return;
    }
    const resolved = getViewFromStage(stage, view);
    if (!untracked(this.activeStages).some((s) => s._id === stageId)) this.additionalStage.set(stage);
    this.store({ disciplineId, stageId, view: resolved });
    if (resolved !== view) {
      void this.tournaments.navigate.toDisciplineView(disciplineId, stageId, resolved);
      return;
    }
    this.currentStageId.set(stageId);
    this.currentDisciplineId.set(disciplineId);
  }

  private store(state: DisciplineState): void {
    this.states.update((states) => new Map(states).set(state.stageId, state));
  }

  onDisciplineClick(index: number): void {
    const tab = this.tabs()[index];
    if (!tab) return;
    const state = this.states().get(tab.stage._id) ?? {
      disciplineId: tab.stage.disciplineIds[0]!,
      stageId: tab.stage._id,
      view: getViewFromStage(tab.stage),
    };
    this.store(state);
    void this.tournaments.navigate.toDisciplineView(state.disciplineId, state.stageId, state.view);
  }

  private tabsOf(stages: readonly Stage[], state: TournamentState): StageTab[] {
    if (stages.length <= 1) return [];
    let separatorPlaced = false;
    return stages.map((stage, index) => {
      const disciplines = stage.disciplineIds.map((id) => this.tournaments.reader.disciplineById(id));
      const finished = state !== 'finished' && disciplines.every((d) => d.finished);
      const separatorBefore = finished && !separatorPlaced && index > 0;
      if (finished) separatorPlaced = true;
      const name = disciplines.length === 1 ? formatDisciplineLabel(disciplines[0]) : disciplines.map((d) => d.shortName).join(',');
      return { stage, name, finished, separatorBefore };
    });
  }
}
