import { ChangeDetectionStrategy, Component, DestroyRef, effect, inject, input, signal, untracked } from '@angular/core';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';
import { debounceTime, merge, Subscription } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { SeedBuilder, type SeedSettings, type StageSeed } from '../../management/seeding';
import { defaultStageOptions, PelCoreError, type StageOptions } from '../../modes/core';
import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts';
import type { Discipline, Stage } from '../../store/records/entities';
import { EliminationTreeOptions, eliminationBoxHeight } from '../../workspace/elimination/layout';
import { TournamentOverflowMenuComponent } from '../../workspace/tournament/tournament-overflow-menu.component';
import { InfoBoxComponent } from '../info-box.component';
import { EliminationTreePreviewComponent } from '../match-settings/elimination-tree-preview.component';
import type { PreviewMatch } from '../match-settings/preview-match';
import { injectTournaments } from '../setup-engine';
import { WIZZARDS } from '../wizard/wizzard-registry';
import { CreateTreesFormComponent } from './create-trees-form.component';
import { EliminationTreesForm } from './elimination-trees-form';
import { poulesPreset } from './poules-preset';
import { toPreviewRounds } from './preview-rounds';

const PREVIEW_OPTIONS = {
  boxHeight: 92, boxWidth: 248, columnGap: 81, labelGap: 0, labelHeight: 0, paddingTopBottom: 10, paddingLeftRight: 1, rowGap: 8,
  pairGap: 16, showLoserBracket: true, showWinnerBracket: true, labelTopPosition: true, showLabels: false, fixedWidth: true, doubleElimination: false,
};

/** A tree that cannot be started: its range holds nobody. */
export class EmptyTreeError extends Error {
  constructor(readonly treeName: string) {
    super('TOURNAMENT_SETUP-ERROR-EMPTY_TREE');
  }
}

/** Cuts the ranking of every discipline of a finished stage into elimination trees and starts them. */
@Component({
  selector: 'app-create-elimination',
  imports: [
    ButtonComponent, CreateTreesFormComponent, EliminationTreePreviewComponent, HeaderActionsComponent, HeaderComponent, InfoBoxComponent, TabComponent,
    TabsComponent,
    TournamentOverflowMenuComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './create-elimination.component.html',
  styleUrl: './create-elimination.component.scss',
})
export class CreateEliminationComponent {
  readonly tournamentId = input.required<string>();
  readonly stageId = input.required<string>();

  private readonly tournaments = injectTournaments();
  private readonly appConfig = inject(AppConfigService);
  private readonly translate = inject(TranslateService);
  private readonly snackbar = inject(SnackbarService);
  private readonly log = Logger.get('CreateEliminationComponent');

  readonly forms = signal<EliminationTreesForm[]>([]);
  readonly treeSeeds = signal<StageSeed[]>([]);
  readonly previewTreeMatches = signal<PreviewMatch[][]>([]);
  readonly treeOptions = signal(new EliminationTreeOptions());
  readonly selectedDiscipline = signal(0);
  readonly selectedPreviewTree = signal(0);
  readonly starting = signal(false);
  /** Why the selected discipline's trees cannot be seeded as they stand, shown above the preview. */
  readonly seedingError = signal<PelCoreError | undefined>(undefined);
  private formSubscriptions = new Subscription();

  constructor() {
    effect(() => {
      const stageId = this.stageId();
      untracked(() => this.buildForms(stageId));
    });
    inject(DestroyRef).onDestroy(() => this.dropForms());
  }

  private dropForms(): void {
    this.formSubscriptions.unsubscribe();
    for (const form of this.forms()) form.destroy();
  }

  private buildForms(stageId: string): void {
    this.dropForms();
    const { reader } = this.tournaments;
    const stage = reader.stageOrNullById(stageId);
    if (!stage) return;
    const disciplines = reader.disciplinesByTournament(this.tournaments.tournamentId()).filter((d) => stage.disciplineIds.includes(d._id));
    this.forms.set(disciplines.map((discipline) => this.createFormForDiscipline(discipline, stage)));
    this.formSubscriptions = merge(...this.forms().map((form) => form.updateTrigger$))
      .pipe(debounceTime(100))
      .subscribe(() => this.updateTreeSeeds());
    this.updateTreeSeeds();
  }

  private defaultOptions(stage: Stage): StageOptions {
    const firstGroup = this.tournaments.reader.groupsByStage(stage._id)[0];
    return { ...defaultStageOptions(), ...(stage.options as Partial<StageOptions>), ...(firstGroup?.options as Partial<StageOptions>) };
  }

  /** Per discipline: a monster draw with one source group ranks single players, so may draw teams. */
  private isSinglePlayer(discipline: Discipline, stage: Stage): boolean {
    if (discipline.entryType === 'single') return true;
    return discipline.entryType === 'monster_dyp' && this.tournaments.reader.groupsByStage(stage._id).length === 1;
  }

  private createFormForDiscipline(discipline: Discipline, stage: Stage): EliminationTreesForm {
    const { reader } = this.tournaments;
    const numEntries = reader.entryIdsByDisciplineAndStage(discipline._id, stage._id, { includeDeactivated: false }).length;
    const wizzard = reader.tournamentById(this.tournaments.tournamentId()).wizzard;
    const hook = WIZZARDS.getBeforeEliminationHook(wizzard);
    const translate = (key: string) => this.translate.instant(key) as string;
    const preset = hook?.(reader, discipline, stage._id) ?? poulesPreset(reader, translate, stage._id);
    return new EliminationTreesForm({
      discipline,
      numEntries,
      singlePlayer: this.isSinglePlayer(discipline, stage),
      defaultOptions: this.defaultOptions(stage),
      knownTreeNames: translate('TOURNAMENT_SETUP-FORM_ELIMINATION-NAME_DEFAULT').split(','),
      unknownTreeName: (index) => this.translate.instant('TOURNAMENT_SETUP-FORM_ELIMINATION-NAME_UNKNOWN', { index }) as string,
      preset,
    });
  }

  maxNumTrees(form: EliminationTreesForm): number {
    return this.tournaments.reader.maxNumEliminationTrees(form.discipline._id, 20);
  }

  private createTreeSeed(settings: SeedSettings): StageSeed {
    const result = new SeedBuilder(this.tournaments.reader, this.stageId()).getSeed(settings);
    return { name: settings.name, options: settings.options, tournamentMode: settings.mode, ...result };
  }

  private seedsOf(form: EliminationTreesForm): StageSeed[] {
    const check = form.rangeCheck();
    const trees = form.treeValues();
    if (check.emptyTrees.length > 0) throw new EmptyTreeError(trees[check.emptyTrees[0]!]!.name);
    return form.generateStageTransitionGroups().map((settings) => this.createTreeSeed(settings));
  }

  updateTreeSeeds(): void {
    const form = this.forms()[this.selectedDiscipline()] ?? this.forms().at(-1);
    if (!form) {
      this.treeSeeds.set([]);
      return;
    }
    try {
      this.treeSeeds.set(this.seedsOf(form));
      this.seedingError.set(undefined);
    } catch (error) {
      this.log.error('updateTreeSeeds() seeding failed', error);
      this.treeSeeds.set([]);
      this.seedingError.set(error instanceof PelCoreError ? error : undefined);
      return;
    }
    this.selectedDiscipline.set(Math.min(this.selectedDiscipline(), this.forms().length - 1));
    this.selectedPreviewTree.set(Math.min(this.selectedPreviewTree(), this.treeSeeds().length - 1));
    this.updateTreePreview(this.selectedDiscipline(), this.selectedPreviewTree());
  }

  updateTreePreview(disciplineIndex: number, treeIndex: number): void {
    const seed = this.treeSeeds()[treeIndex];
    const form = this.forms()[disciplineIndex];
    if (!seed || !form) return;
    const mode = seed.tournamentMode;
    this.treeOptions.set(
      EliminationTreeOptions.fromObject({
        ...PREVIEW_OPTIONS,
        boxHeight: eliminationBoxHeight(seed.options.numPlayersPerTeam),
        doubleElimination: mode === 'double_elimination',
        directPlayoffs: mode === 'direct_playoffs',
        thirdPlaceMatch: seed.options.eliminationThirdPlace,
      }),
    );
    const rounds = this.tournaments.manager.createTestRound(form.discipline._id, seed);
    this.previewTreeMatches.set(toPreviewRounds(rounds, seed.newEntries));
  }

  updateSelectedDiscipline(index: number): void {
    this.selectedDiscipline.set(index);
    this.selectedPreviewTree.set(0);
    this.updateTreeSeeds();
  }

  updateSelectedTree(index: number): void {
    this.selectedPreviewTree.set(index);
    this.updateTreePreview(this.selectedDiscipline(), index);
  }

  /** All stages or none: a failing call takes back the stages made before it. */
  async startElimination(): Promise<void> {
    if (this.starting()) return;
    this.starting.set(true);
    try {
      await this.createAndStart();
    } finally {
      this.starting.set(false);
    }
  }

  private async createAndStart(): Promise<void> {
    let seeds: StageSeed[][];
    try {
      seeds = this.forms().map((form) => this.seedsOf(form));
    } catch (error) {
      this.log.error('startElimination() seeding failed', error);
      this.showError(error);
      return;
    }
    const { manager, reader } = this.tournaments;
    const source = reader.stageById(this.stageId());
    const created: Stage[] = [];
    try {
      for (const [index, form] of this.forms().entries()) {
        const standingsConfig = { ...source.standingsConfig, columns: this.appConfig.getStandingsConfig(seeds[index]![0]!.tournamentMode).columns };
        const name = this.translate.instant('COMMON-ELIMINATION') as string;
        created.push(await manager.createStageFromSeeds(form.discipline._id, name, standingsConfig, seeds[index]!));
      }
      if (created.length === 0) return;
      await this.tournaments.startStages(created.map((stage) => stage._id));
    } catch (error) {
      this.log.error('startElimination() failed, removing the new stages', error);
      for (const stage of created) await manager.deleteStage(stage._id).catch((e: unknown) => this.log.error('rollback failed', e));
      this.showError(error);
      return;
    }
    await this.tournaments.navigate.toDisciplineMain(created[0]!.disciplineIds[0]!, created[0]!._id);
  }

  private showError(error: unknown): void {
    if (error instanceof EmptyTreeError) {
      this.snackbar.errToast(error.message, this.translate.instant('TOURNAMENT_SETUP-ERROR-EMPTY_TREE_DETAIL', { name: error.treeName }) as string);
      return;
    }
    const message = error instanceof Error ? error.message : String(error);
    const details = error instanceof PelCoreError ? error.details : undefined;
    this.snackbar.errToast('TOURNAMENT_SETUP-ERROR-ELIMINATION_FAILED', this.translate.instant(message, details) as string);
  }

  back(): void {
    const { reader } = this.tournaments;
    const discipline = reader.stageById(this.stageId()).disciplineIds[0]!;
    const last = [...reader.stagesByDiscipline(discipline)].sort((a, b) => a.order - b.order).at(-1)!;
    void this.tournaments.navigate.toDisciplineMain(discipline, last._id);
  }
}
