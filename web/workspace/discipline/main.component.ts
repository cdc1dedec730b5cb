import { ChangeDetectionStrategy, Component, computed, effect, inject, input, signal, untracked } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { MatMenuModule } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';
import { combineLatest, firstValueFrom, map, of, switchMap } from 'rxjs';

import { CmdKButtonComponent } from '../entry-search/cmd-k-button.component';
import { formatDisciplineLabel } from '../../kit/atoms/labels';
import { ButtonComponent, DropdownButtonComponent, IconButtonComponent, IconComponent, LinkButtonDirective, type DropdownItem } from '../../kit/buttons';
import { ConfirmationDialogComponent, DIALOG_FRAME, SnackBarComponent, type ConfirmationDialogData } from '../../kit/dialogs';
import { ViewSwitcherComponent } from '../../kit/pickers/view-switcher.component';
import type { SwitcherItem } from '../../kit/pickers/switcher-item';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { SeedBuilder } from '../../management/seeding';
import { getTournamentModeConfig } from '../../modes/registry';
import { stageKindOf, type StageKind } from '../../modes/core';
import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import type { Group, GroupId, Stage, StageId } from '../../store/records/entities';
import { EliminationComponent } from '../rounds/elimination.component';
import { PouleViewComponent } from '../rounds/poule-view.component';
import { RoundListComponent } from '../rounds/round-list.component';
import { SnackbarDisciplineFinishedComponent } from '../rounds/snackbar-discipline-finished.component';
import { StandingsTableComponent } from '../standings/standings-table.component';
import { SnackbarTournamentFinishedComponent } from '../tournament/snackbar-tournament-finished.component';
import { TournamentOverflowMenuComponent } from '../tournament/tournament-overflow-menu.component';
import { injectTournaments } from '../workspace-engine';
import { ViewStateStore, type TreeViewState } from './view-state-store';

type StartChoice = 'start-stage' | 'start-all';
type NextStage = 'elimination' | 'poules';

const MIN_STANDINGS_WIDTH = 285;
const MAX_STANDINGS_WIDTH = 700;

/** The main view of one stage: header and stage actions, rounds beside standings, or brackets. */
@Component({
  selector: 'app-main',
  imports: [
    ButtonComponent, CmdKButtonComponent, DropdownButtonComponent, EliminationComponent, HeaderActionsComponent, HeaderComponent, IconButtonComponent,
    IconComponent, LinkButtonDirective, MatMenuModule, PouleViewComponent, RoundListComponent, SnackBarComponent,
    SnackbarDisciplineFinishedComponent, SnackbarTournamentFinishedComponent, StandingsTableComponent, TabComponent, TabsComponent,
    TournamentOverflowMenuComponent, TranslatePipe, ViewSwitcherComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './main.component.html',
  styleUrl: './main.component.scss',
})
export class MainComponent {
  private readonly tournaments = injectTournaments();
  private readonly viewState = inject(ViewStateStore);
  private readonly dialog = inject(MatDialog);
  private readonly appConfig = inject(AppConfigService);
  private readonly log = Logger.get('MainComponent');

  readonly tournamentId = input('');
  readonly disciplineId = input('');
  readonly stageId = input('');

  readonly viewStates: SwitcherItem<TreeViewState>[] = [
    { value: 'tree', icon: 'elimination' },
    { value: 'list', icon: 'list_view' },
  ];
  readonly currentView = signal<TreeViewState>('list');
  readonly currentGroupId = signal<GroupId | undefined>(undefined);
  readonly currentTreeIndex = signal(0);
  readonly standingsWidth = signal(440);

  private readonly streams = this.tournaments.streams;
  private readonly tournament = toSignal(
    toObservable(this.tournamentId).pipe(switchMap((id) => (id ? this.streams.tournament(id) : of(undefined)))),
  );
  private readonly discipline = toSignal(
    toObservable(this.disciplineId).pipe(switchMap((id) => (id ? this.streams.disciplineById(id) : of(undefined)))),
  );
  readonly stage = toSignal(
    toObservable(this.stageId).pipe(switchMap((id) => (id ? this.streams.stageById(id) : of(undefined)))),
  );
  readonly stages = toSignal(
    toObservable(this.disciplineId).pipe(
      switchMap((id) => (id ? this.streams.stagesByDiscipline(id) : of([] as Stage[]))),
      map((stages) => [...stages].sort((a, b) => a.order - b.order)),
    ),
    { initialValue: [] as Stage[] },
  );
  readonly groups = toSignal(
    toObservable(this.stageId).pipe(
      switchMap((id) => (id ? this.streams.groupsByStage(id) : of([] as Group[]))),
      map((groups) => [...groups].sort((a, b) => a.order - b.order)),
    ),
    { initialValue: [] as Group[] },
  );

  readonly tournamentName = computed(() => this.tournament()?.name ?? '');
  readonly tournamentState = computed(() => this.tournament()?.state ?? 'planned');
  readonly multiDiscipline = computed(() => !!this.tournament()?.options?.multiDisciplineTournament);
  readonly disciplineName = computed(() => (this.multiDiscipline() ? formatDisciplineLabel(this.discipline()) : ''));
  readonly disciplineFinished = computed(() => !!this.discipline()?.finished);
  readonly numStages = computed(() => this.stages().length);
  readonly stageState = computed(() => this.stage()?.state ?? 'running');
  private readonly modeConfig = computed(() => getTournamentModeConfig(this.stage()?.tournamentMode));
  readonly currentStageKind = computed<StageKind>(() => (this.stage() ? stageKindOf(this.modeConfig()) : 'qualifying'));
  readonly isElimination = computed(() => this.currentStageKind() === 'elimination');
  readonly isPoules = computed(() => this.currentStageKind() === 'poules');
  readonly lastStage = computed(() => this.stages().at(-1)?._id === this.stageId());
  readonly poulesAvailable = this.appConfig.getAvailableModes().some((mode) => mode.name === 'poules');
  readonly groupSelectorVisible = computed(
    () => (this.isElimination() || this.isPoules()) && this.groups().length > 1 && this.currentView() === 'tree',
  );
  readonly canFinishDiscipline = computed(
    () => this.multiDiscipline() && this.tournamentState() === 'running' && !this.disciplineFinished(),
  );
  readonly newRoundButtonEnabled = computed(() => {
    const stage = this.stage();
    if (!stage || (stage.state !== 'running' && stage.state !== 'ready')) return false;
    const config = this.modeConfig();
    if (config.autoManagedRounds) return false;
    if (this.numRounds() === 0) return true;
    if (config.supportsPreDraw) return !stage.options?.['preDrawMatches'];
    return true;
  });
  readonly numRounds = toSignal(
    toObservable(this.stageId).pipe(
      switchMap((id) => (id ? this.streams.roundIdsByStage(id) : of([]))),
      map((rows) => rows.length),
    ),
    { initialValue: 0 },
  );

  readonly previousStageLinks = computed(() => {
    const stages = this.stages();
    const at = stages.findIndex((s) => s._id === this.stageId());
    return stages.slice(0, Math.max(at, 0)).reverse().map((stage) => ({
      stageId: stage._id,
      label: this.kindOf(stage) === 'poules' ? 'TOURNAMENT-MENU-BACK_TO_POULES' : 'TOURNAMENT-MENU-BACK_TO_QUALIFICATION',
    }));
  });
  readonly lastStageLink = computed(() => {
    const last = this.stages().at(-1);
    if (!last || this.lastStage()) return undefined;
    const poules = this.kindOf(last) === 'poules';
    return {
      stageId: last._id,
      label: poules ? 'TOURNAMENT-MENU-BACK_TO_POULES' : 'TOURNAMENT-MENU-BACK_TO_ELIMINATION',
      returnLabel: poules ? 'TOURNAMENT-SNACKBAR_BTN-START_TO_POULES' : 'TOURNAMENT-SNACKBAR_BTN-START_TO_ELIMINATION',
    };
  });
  readonly nextStageItems: DropdownItem<NextStage>[] = [
    { label: 'TOURNAMENT-HEADER_BTN-CREATE_ELIMINATION', value: 'elimination' },
    { label: 'TOURNAMENT-MENU-NEXT_STAGE_POULES', value: 'poules' },
  ];
  readonly startItems = computed<DropdownItem<StartChoice>[]>(() => [
    { label: 'TOURNAMENT-SNACKBAR_BTN-START_DISCIPLINE', labelParams: { name: this.disciplineName() }, value: 'start-stage' },
    { label: 'TOURNAMENT-SNACKBAR_BTN-START_ALL_DISCIPLINES', value: 'start-all' },
  ]);

  constructor() {
    effect(() => {
      const disciplineId = this.disciplineId();
      const stageId = this.stageId();
      const stage = this.stage();
      if (!disciplineId || !stageId || !stage) return;
      untracked(() => {
        const config = getTournamentModeConfig(stage.tournamentMode);
        const isBracket = !!config.elimination || !!config.pouleBracket;
        this.currentGroupId.set(this.viewState.getLastSelectedGroup(disciplineId, stageId));
        this.currentView.set(this.viewState.getTreeViewState(disciplineId, stageId, isBracket));
      });
    });
    // The current group stays while it exists, else the first group becomes current.
    effect(() => {
      const groups = this.groups();
      const current = this.currentGroupId();
      untracked(() => {
        if (!groups.length) return;
        const at = groups.findIndex((g) => g._id === current);
        if (at < 0) this.currentGroupId.set(groups[0]!._id);
        this.currentTreeIndex.set(Math.max(at, 0));
      });
    });
  }

  private kindOf(stage: Stage): StageKind {
    return stageKindOf(getTournamentModeConfig(stage.tournamentMode));
  }

  changeView(view: TreeViewState): void {
    this.log.info('changeView', view);
    if (view !== 'tree' && view !== 'list') return;
    this.currentView.set(view);
    this.viewState.saveTreeViewState(this.disciplineId(), this.stageId(), view);
  }

  changeTreeIndex(index: number): void {
    this.log.info('changeTreeIndex', index);
    const group = this.groups()[index];
    this.currentGroupId.set(group?._id);
    this.viewState.saveLastSelectedGroup(this.disciplineId(), this.stageId(), group?._id);
    this.currentTreeIndex.set(index);
  }

  newRound(): Promise<void> {
    this.log.info('newRound', this.stageId());
    return this.tournaments.manager.newRound(this.stageId());
  }

  async createElimination(): Promise<void> {
    this.log.info('createElimination');
    if (this.isPoules()) {
      // Only this discipline's poules count: another discipline's poule of the same stage does not block it.
      const finished = new SeedBuilder(this.tournaments.reader, this.stageId()).poulesFinished({ disciplineId: this.disciplineId() });
      if (!finished) {
        await this.confirm({
          headline: 'TOURNAMENT-DIALOG_HEADLINE-POULES_NOT_FINISHED',
          message: 'TOURNAMENT-DIALOG_MESSAGE-POULES_NOT_FINISHED',
          mainButtonLabel: 'COMMON-BTN-OK',
          hideCancelButton: true,
        });
        return;
      }
    }
    await this.tournaments.navigate.toCreateElimination(this.disciplineId(), this.stageId());
  }

  async openStandingsSettings(): Promise<void> {
    this.log.info('openStandingsSettings', this.stageId());
    // Its form and drag-and-drop code loads with its first opening.
    const { StandingsSettingDialogComponent } = await import('../standings/standings-setting-dialog.component');
    this.dialog.open(StandingsSettingDialogComponent, { data: this.stageId(), ...DIALOG_FRAME, width: '1120px', height: '95vh', maxWidth: '95vw' });
  }

  /** Dragging the gutter between the panes resizes the standings; the width stays while this view lives. */
  startResize(start: PointerEvent): void {
    const gutter = start.target as HTMLElement;
    const startWidth = this.standingsWidth();
    gutter.setPointerCapture(start.pointerId);
    const move = (event: PointerEvent) => this.onDragEnd(startWidth + start.clientX - event.clientX);
    const end = () => {
      gutter.removeEventListener('pointermove', move);
      gutter.removeEventListener('pointerup', end);
      gutter.removeEventListener('pointercancel', end);
    };
    gutter.addEventListener('pointermove', move);
    gutter.addEventListener('pointerup', end);
    gutter.addEventListener('pointercancel', end);
  }

  onDragEnd(width: number): void {
    this.standingsWidth.set(Math.min(MAX_STANDINGS_WIDTH, Math.max(MIN_STANDINGS_WIDTH, Math.round(width))));
  }

  createPoules(): Promise<boolean> {
    this.log.info('createPoules');
    return this.tournaments.navigate.toCreatePoules(this.disciplineId(), this.stageId());
  }

  createNextStage(value: NextStage): Promise<unknown> {
    this.log.info('createNextStage', value);
    if (value === 'elimination') return this.createElimination();
    if (value === 'poules') return this.createPoules();
    throw new Error(`Unreachable case: ${JSON.stringify(value)}`);
  }

  startStage(value: StartChoice | undefined): Promise<unknown> {
    this.log.info('startStage', value);
    if (value === 'start-stage') return this.tournaments.startStages([this.stageId()]);
    if (value === 'start-all') return this.tournaments.startAllStages();
    throw new Error(`Unreachable case: ${JSON.stringify(value)}`);
  }

  async backToEntryInput(): Promise<void> {
    this.log.info('backToEntryInput');
    const confirmed = await this.confirm({
      headline: 'TOURNAMENT-DIALOG_HEADLINE-CONFIRM_BACK_TO_ENTRY_INPUT',
      message: 'TOURNAMENT-DIALOG_MESSAGE-CONFIRM_BACK_TO_ENTRY_INPUT',
      mainButtonLabel: 'TOURNAMENT-DIALOG_BTN-CONFIRM_BACK_TO_ENTRY_INPUT',
    });
    if (!confirmed) return;
    await this.tournaments.manager.resetDisciplineToCheckIn(this.disciplineId());
    await this.tournaments.navigate.toCheckIn();
  }

  navigateToStage(stageId: StageId): Promise<boolean> {
    this.log.info('navigateToStage', stageId);
    return this.tournaments.navigate.toDisciplineMain(this.disciplineId(), stageId);
  }

  finishDiscipline(): Promise<void> {
    this.log.info('finishDiscipline', this.disciplineId());
    return this.tournaments.finishDiscipline(this.disciplineId());
  }

  resumeCurrentStage(): Promise<void> {
    this.log.info('resumeCurrentStage');
    return this.forceStage(this.stageId());
  }

  cancelElimination(): Promise<void> {
    this.log.info('cancelElimination');
    const previous = this.tournaments.reader.previousStageOrNull(this.stageId());
    return previous ? this.forceStage(previous._id) : Promise.resolve();
  }

  private async forceStage(stageId: StageId): Promise<void> {
    const stages = this.stages();
    const at = stages.findIndex((s) => s._id === stageId);
    if (at < 0 || at === stages.length - 1) return;
    const deleted = [...new Set(stages.slice(at + 1).map((s) => this.kindOf(s)))].join('_');
    const resume = this.kindOf(stages[at]!);
    const confirmed = await this.confirm({
      headline: 'TOURNAMENT-DIALOG_HEADLINE-CONFIRM_FORCE_STAGE',
      headlineParams: { deleted },
      message: 'TOURNAMENT-DIALOG_MESSAGE-CONFIRM_FORCE_STAGE',
      messageParams: { deleted, resume },
      mainButtonLabel:
        resume === 'poules' ? 'TOURNAMENT-DIALOG_BTN-CONFIRM_FORCE_STAGE_POULES' : 'TOURNAMENT-DIALOG_BTN-CONFIRM_FORCE_STAGE_QUALIFYING',
    });
    if (!confirmed) return;
    await this.tournaments.manager.forceStage(stageId, true);
    await this.navigateToStage(stageId);
  }

  private confirm(data: ConfirmationDialogData): Promise<boolean | undefined> {
    return firstValueFrom(this.dialog.open<ConfirmationDialogComponent, ConfirmationDialogData, boolean>(ConfirmationDialogComponent, { data, ...DIALOG_FRAME }).afterClosed());
  }
}
