import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs';
import { CheckboxComponent, SelectComponent } from '../../kit/forms';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import {
  ALL_GROUPS,
  ALL_ROUNDS,
  effectiveDiscipline,
  groupChoices,
  isFinalTable,
  printableStages,
  printRequestOf,
  roundChoices,
  stageChoices,
  type PrintTab,
} from './print-choices';
import { PrintService } from './print.service';

export interface PrintDialogData {
  tournamentId: string;
}

const DESCRIPTIONS = [
  'TOURNAMENT-PRINT_DESCRIPTION-SCORE_SHEETS',
  'TOURNAMENT-PRINT_DESCRIPTION-MATCHES',
  'TOURNAMENT-PRINT_DESCRIPTION-STANDINGS',
];

/** Chooses a printed document and its scope; printing leaves the dialog open for the next one. */
@Component({
  selector: 'app-print-dialog',
  imports: [
    ReactiveFormsModule,
    TranslatePipe,
    DialogComponent,
    DialogHeaderComponent,
    DialogContentComponent,
    DialogActionsComponent,
    TabsComponent,
    TabComponent,
    SelectComponent,
    CheckboxComponent,
    ButtonComponent,
  ],
  templateUrl: './print-dialog.component.html',
  styleUrl: './print-dialog.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class PrintDialogComponent {
  protected readonly data: PrintDialogData = inject(MAT_DIALOG_DATA);
  private readonly dialogRef = inject(MatDialogRef<PrintDialogComponent>);
  private readonly printService = inject(PrintService);
  private readonly translateService = inject(TranslateService);
  private readonly reader = inject(TournamentService).reader;
  private readonly translate = (key: string, params?: Record<string, unknown>) => this.translateService.instant(key, params) as string;

  protected readonly descriptions = DESCRIPTIONS;
  readonly currentTab = signal<PrintTab>(0);
  readonly disciplines = [...this.reader.disciplinesByTournament(this.data.tournamentId)].sort((a, b) => a.order - b.order);
  private readonly multiDiscipline = !!this.reader.tournamentById(this.data.tournamentId).options?.multiDisciplineTournament;
  protected readonly showDisciplineSelect = this.disciplines.length > 1;

  readonly discipline = new FormControl<string | undefined>(this.disciplines[0]?._id, { nonNullable: true });
  readonly stage = new FormControl<string | undefined>(printableStages(this.reader, this.disciplines[0]?._id)[0]?._id, { nonNullable: true });
  readonly group = new FormControl(ALL_GROUPS, { nonNullable: true });
  readonly round = new FormControl(ALL_ROUNDS, { nonNullable: true });
  readonly onlyActive = new FormControl(true, { nonNullable: true });
  readonly includeFinished = new FormControl(false, { nonNullable: true });

  private readonly disciplineValue = toSignal(this.discipline.valueChanges, { initialValue: this.discipline.value });
  private readonly stageValue = toSignal(this.stage.valueChanges, { initialValue: this.stage.value });
  private readonly groupValue = toSignal(this.group.valueChanges, { initialValue: this.group.value });

  protected readonly disciplineOptions = this.disciplines.map((d) => ({ value: d._id as string | undefined, label: this.translate(d.name) }));
  protected readonly stageOptions = computed(() =>
    stageChoices(this.reader, {
      disciplineId: effectiveDiscipline(this.disciplines, this.disciplineValue()),
      multiDiscipline: this.multiDiscipline,
      disciplineSelectShown: this.showDisciplineSelect,
      translate: this.translate,
    }) as { value: string | undefined; label: string }[],
  );
  protected readonly groupOptions = computed(() => groupChoices(this.reader, this.stageValue(), this.translate));
  protected readonly roundOptions = computed(() => roundChoices(this.reader, this.stageValue(), this.groupValue(), this.translate));
  protected readonly finalTableStage = computed(() => isFinalTable(this.reader, this.stageValue()));
  protected readonly showGroupSelect = computed(
    () => this.groupOptions().length > 2 && !(this.currentTab() === 2 && this.finalTableStage()),
  );

  constructor() {
    // Each choice resets the ones below it.
    this.discipline.valueChanges.subscribe((disciplineId) => {
      this.stage.setValue(printableStages(this.reader, effectiveDiscipline(this.disciplines, disciplineId))[0]?._id);
    });
    this.stage.valueChanges.subscribe(() => this.group.setValue(ALL_GROUPS));
    this.group.valueChanges.subscribe(() => this.round.setValue(ALL_ROUNDS));
  }

  selectTab(index: number): void {
    this.currentTab.set(index as PrintTab);
  }

  async print(): Promise<void> {
    const request = printRequestOf(this.reader, {
      tab: this.currentTab(),
      stageId: this.stage.value,
      groupChoice: this.group.value,
      roundChoice: this.round.value,
      onlyActive: this.onlyActive.value,
      includeFinished: this.includeFinished.value,
    });
    if (!request) return;
    if (request.document === 'scoreSheets')
      await this.printService.generateScoreSheets(request.stageId, request.groupId, request.roundIndex, request.onlyActive);
    else if (request.document === 'matches')
      await this.printService.generateMatches(request.stageId, request.groupId, request.roundIndex, request.onlyActive, request.includeFinished);
    else await this.printService.generateStandings(request.stageId, request.groupId);
  }

  close(): void {
    this.dialogRef.close();
  }
}
