import { CdkDrag, CdkDragHandle, CdkDropList, moveItemInArray, type CdkDragDrop } from '@angular/cdk/drag-drop';
import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { FormArray, FormControl, FormGroup, NonNullableFormBuilder, ReactiveFormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { BehaviorSubject, type Subscription } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import { SwitcherComponent } from '../../kit/pickers/switcher.component';
import type { SwitcherItem } from '../../kit/pickers/switcher-item';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { getSelectedColumns, listAllColumns, type ColumnOptions, type ConfiguredColumn, type StandingsConfig } from '../../modes/core';
import { AppConfigService } from '../../shell/config';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import type { Stage } from '../../store/records/entities';
import { StandingsTableComponent } from './standings-table.component';

type ColumnRow = FormGroup<{ _id: FormControl<string>; visible: FormControl<boolean>; sort: FormControl<boolean> }>;

const DIRECTIONS: SwitcherItem<StandingsConfig['direction']>[] = [
  { value: 'ltr', icon: 'format_textdirection_l_to_r' },
  { value: 'rtl', icon: 'format_textdirection_r_to_l' },
];

/** Chooses, orders and sorts a stage's standings columns, with a live preview; stores only on Save. */
@Component({
  selector: 'app-standings-setting-dialog',
  imports: [
    ReactiveFormsModule,
    TranslatePipe,
    CdkDropList,
    CdkDrag,
    CdkDragHandle,
    DialogComponent,
    DialogHeaderComponent,
    DialogContentComponent,
    DialogActionsComponent,
    TabsComponent,
    TabComponent,
    SelectComponent,
    CheckboxComponent,
    SwitcherComponent,
    ButtonComponent,
    IconButtonComponent,
    StandingsTableComponent,
  ],
  templateUrl: './standings-setting-dialog.component.html',
  styleUrl: './standings-setting-dialog.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class StandingsSettingDialogComponent {
  private readonly dialogRef = inject(MatDialogRef<StandingsSettingDialogComponent>);
  private readonly tournaments = inject(TournamentService);
  private readonly appConfig = inject(AppConfigService);
  private readonly fb = inject(NonNullableFormBuilder);

  readonly stageId: string = inject(MAT_DIALOG_DATA);
  readonly stage: Stage = this.tournaments.reader.stageById(this.stageId);
  readonly directions = DIRECTIONS;
  readonly tab = signal<'table' | 'config'>('table');
  readonly form = this.fb.group({
    direction: this.fb.control<StandingsConfig['direction']>('rtl'),
    hidePaused: this.fb.control(false),
    hideRemoved: this.fb.control(true),
    columns: this.fb.array<ColumnRow>([]),
  });
  readonly currentConfig$ = new BehaviorSubject<StandingsConfig>(this.configOfForm());
  private readonly allColumns = listAllColumns(this.stage.tournamentMode, this.columnOptions(), this.storedConfig().columns ?? []);
  readonly columnChoices: SelectOption<string>[] = this.allColumns.map((column) => ({
    value: column._id,
    label: `STANDINGS-LONG_${column._id}`,
    description: `STANDINGS-EXPLANATION_${column._id}`,
  }));
  private changes?: Subscription;

  constructor() {
    this.fill(this.storedConfig());
    inject(DestroyRef).onDestroy(() => this.changes?.unsubscribe());
  }

  get columnRows(): FormArray<ColumnRow> {
    return this.form.controls.columns;
  }

  private storedConfig(): StandingsConfig {
    return this.stage.standingsConfig as unknown as StandingsConfig;
  }

  private columnOptions(): ColumnOptions {
    return this.stage.options as ColumnOptions;
  }

  private row(column: ConfiguredColumn): ColumnRow {
    return this.fb.group({ _id: column._id, visible: !!column.visible, sort: !!column.sort });
  }

  /** Only the columns the stage offers, in configured order; then one rebuild at once. */
  fill(config: StandingsConfig): void {
    this.changes?.unsubscribe();
    const selected = getSelectedColumns(this.stage.tournamentMode, this.columnOptions(), config.columns ?? []);
    this.form.controls.columns.clear({ emitEvent: false });
    for (const column of selected) this.form.controls.columns.push(this.row(column), { emitEvent: false });
    this.form.patchValue({ direction: config.direction, hidePaused: !!config.hidePaused, hideRemoved: !!config.hideRemoved }, { emitEvent: false });
    this.changes = this.form.valueChanges.subscribe(() => this.rebuild());
    this.rebuild();
  }

  private configOfForm(): StandingsConfig {
    const { direction, hidePaused, hideRemoved, columns } = this.form.getRawValue();
    return { columns: columns.map(({ _id, visible, sort }) => ({ _id, visible, sort })), direction, hidePaused, hideRemoved };
  }

  private rebuild(): void {
    this.currentConfig$.next(this.configOfForm());
  }

  drop(event: CdkDragDrop<unknown>): void {
    const rows = [...this.columnRows.controls];
    moveItemInArray(rows, event.previousIndex, event.currentIndex);
    this.columnRows.clear({ emitEvent: false });
    for (const row of rows) this.columnRows.push(row, { emitEvent: false });
    this.rebuild();
  }

  /** The first offered column not listed yet, shown, with its stored sort switch. */
  addColumn(): void {
    const listed = new Set(this.columnRows.getRawValue().map((row) => row._id));
    const next = this.allColumns.find((column) => !listed.has(column._id));
    if (next) this.columnRows.push(this.row({ _id: next._id, visible: true, sort: next.sort }));
  }

  removeColumn(index: number): void {
    this.columnRows.removeAt(index);
  }

  reset(): void {
    this.fill(this.appConfig.getStandingsConfig(this.stage.tournamentMode));
  }

  async save(): Promise<void> {
    await this.tournaments.manager.updateStandingsConfig(this.stageId, { ...this.currentConfig$.value });
    this.dialogRef.close();
  }

  close(): void {
    this.dialogRef.close();
  }
}
