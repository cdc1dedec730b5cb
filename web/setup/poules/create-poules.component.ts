import { CdkDrag, CdkDropList, CdkDropListGroup, type CdkDragDrop } from '@angular/cdk/drag-drop';
import { ChangeDetectionStrategy, Component, computed, effect, inject, input, signal, untracked } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons';
import { CardComponent, CounterBadgeComponent, CounterHeadlineComponent } from '../../kit/dialogs';
import { FormRowComponent, NumberSelectComponent } from '../../kit/forms';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { defaultStageOptions, type StageOptions } from '../../modes/core';
import { PoulesService } from '../../modes/poules';
import { AppConfigService } from '../../shell/config';
import type { StageSeed } from '../../management/seeding';
import { TournamentOverflowMenuComponent } from '../../workspace/tournament/tournament-overflow-menu.component';
import { InfoBoxComponent } from '../info-box.component';
import { createMatchSettingsForm, matchConfigurationsOf, type EncounterValue, type MatchSettingsForm } from '../match-settings/match-settings-form';
import { MatchSettingsSummaryComponent } from '../match-settings/match-settings-summary.component';
import { injectTournaments } from '../setup-engine';
import { DragableEntryListItemComponent } from './dragable-entry-list-item.component';
import { dealPoules, defaultCount, movePouleItem, pouleStructure, poulesValid, validCounts } from './poule-distribution';
import { rankAcrossGroups, type RankedEntry } from './poule-ranking';

/** Deals the best-ranked entries of a finished stage into poules, to be moved by hand and started. */
@Component({
  selector: 'app-create-poules',
  imports: [
    ButtonComponent, CardComponent, CdkDrag, CdkDropList, CdkDropListGroup, CounterBadgeComponent, CounterHeadlineComponent, DragableEntryListItemComponent,
    FormRowComponent, HeaderActionsComponent, HeaderComponent, InfoBoxComponent, MatchSettingsSummaryComponent, NumberSelectComponent, ReactiveFormsModule,
    TournamentOverflowMenuComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './create-poules.component.html',
  styleUrl: './create-poules.component.scss',
})
export class CreatePoulesComponent {
  readonly tournamentId = input.required<string>();
  readonly stageId = input.required<string>();

  private readonly tournaments = injectTournaments();
  private readonly appConfig = inject(AppConfigService);
  private readonly translate = inject(TranslateService);

  readonly ranked = computed<RankedEntry[]>(() => {
    const stage = this.tournaments.reader.stageById(this.stageId());
    return rankAcrossGroups(this.tournaments.reader, stage._id, stage.disciplineIds[0]!);
  });
  readonly validCounts = computed(() => validCounts(this.ranked().length));
  readonly advanceControl = new FormControl(0, { nonNullable: true });
  readonly numAdvance = toSignal(this.advanceControl.valueChanges, { initialValue: 0 });
  readonly poules = signal<RankedEntry[][]>([]);
  readonly pouleStructure = computed(() => pouleStructure(this.numAdvance()));
  readonly poulesValid = computed(() => poulesValid(this.poules()));
  readonly matchSettings = computed<MatchSettingsForm>(() => createMatchSettingsForm(this.sourceOptions()));
  readonly pouleName = PoulesService.pouleName;
  /** Set while the poules are made and started: a second click must not make a second stage. */
  readonly starting = signal(false);

  constructor() {
    effect(() => {
      const counts = this.validCounts();
      if (this.numAdvance() === 0 && counts.length > 0) untracked(() => this.advanceControl.setValue(defaultCount(this.ranked().length)));
    });
    effect(() => {
      const count = this.numAdvance();
      const ranked = this.ranked();
      untracked(() => this.poules.set(dealPoules(ranked, count)));
    });
  }

  private sourceOptions(): StageOptions {
    const stage = this.tournaments.reader.stageById(this.stageId());
    return { ...defaultStageOptions(), ...(stage.options as Partial<StageOptions>) };
  }

  resetDistribution(): void {
    this.poules.set(dealPoules(this.ranked(), this.numAdvance()));
  }

  drop(event: CdkDragDrop<number>): void {
    this.poules.set(
      movePouleItem(this.poules(), { poule: event.previousContainer.data, index: event.previousIndex }, { poule: event.container.data, index: event.currentIndex }),
    );
  }

  async startPoules(): Promise<void> {
    if (!this.poulesValid() || this.starting()) return;
    this.starting.set(true);
    try {
      await this.createAndStart();
    } finally {
      this.starting.set(false);
    }
  }

  private async createAndStart(): Promise<void> {
    const { manager, reader } = this.tournaments;
    const source = reader.stageById(this.stageId());
    const sourceOptions = this.sourceOptions();
    const settings = this.matchSettings().getRawValue() as unknown as { hasMatchConfiguration: boolean; matchConfigurations: EncounterValue[] };
    const options: StageOptions = {
      ...sourceOptions,
      hasMatchConfiguration: settings.hasMatchConfiguration,
      matchConfigurations: matchConfigurationsOf(settings.matchConfigurations),
    };
    const seeds: StageSeed[] = this.poules().map((poule, index) => ({
      name: PoulesService.pouleName(index),
      tournamentMode: 'poules',
      options,
      seed: PoulesService.createPouleSeed(poule.map((item) => item.entryId)),
      newEntries: [],
    }));
    const standingsConfig = { ...source.standingsConfig, columns: this.appConfig.getStandingsConfig('poules').columns };
    const stage = await manager.createStageFromSeeds(source.disciplineIds[0]!, this.translate.instant('COMMON-MODES-poules') as string, standingsConfig, seeds);
    await this.tournaments.startStages([stage._id], { skipGroupCreation: true });
    await this.tournaments.navigate.toDisciplineMain(stage.disciplineIds[0]!, stage._id);
  }

  back(): void {
    const { reader } = this.tournaments;
    const discipline = reader.stageById(this.stageId()).disciplineIds[0]!;
    const last = [...reader.stagesByDiscipline(discipline)].sort((a, b) => a.order - b.order).at(-1)!;
    void this.tournaments.navigate.toDisciplineMain(discipline, last._id);
  }
}
