import { ChangeDetectionStrategy, Component, computed, effect, inject, input, output } from '@angular/core';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { SelectComponent } from '../../kit/forms/select.component';
import { mappingKey, parseMappingKey } from '../import-engine/column-mapping';
import { IMPORT_FIELDS, type ColumnMapping, type CsvTable } from '../import-engine/import-types';
import { FIELD_TEXTS } from './import-texts';

const PREVIEW_ROWS = 10;

/** Which column of the file feeds which field of which player; the first ten data rows as a preview. */
@Component({
  selector: 'app-csv-column-mapping',
  imports: [CheckboxComponent, ReactiveFormsModule, SelectComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './csv-column-mapping.component.html',
  styleUrl: './import-tables.scss',
})
export class CsvColumnMappingComponent {
  private readonly translate = inject(TranslateService);

  readonly table = input.required<CsvTable>();
  readonly mapping = input.required<readonly ColumnMapping[]>();
  readonly hasHeader = input.required<boolean>();
  readonly numPlayersPerTeam = input(2);
  readonly mappingChange = output<ColumnMapping[]>();
  readonly hasHeaderChange = output<boolean>();

  private readonly playerCount = computed(() =>
    Math.max(this.numPlayersPerTeam(), ...this.mapping().filter((m) => m.field !== 'ignore').map((m) => m.playerIndex + 1)),
  );

  protected readonly options = computed(() => [
    { value: 'ignore:0', label: this.translate.instant(FIELD_TEXTS.ignore) as string },
    ...Array.from({ length: this.playerCount() }, (_, player) =>
      IMPORT_FIELDS.map((field) => ({
        value: mappingKey({ field, playerIndex: player }),
        label: `${this.translate.instant('CHECK_IN-IMPORT_DIALOG-FIELD_PLAYER', { n: player + 1 })}: ${this.translate.instant(FIELD_TEXTS[field])}`,
      })),
    ).flat(),
  ]);

  private readonly columnCount = computed(() => this.table().rows[0]?.length ?? 0);
  protected readonly columns = computed(() => Array.from({ length: this.columnCount() }, (_, i) => i));
  protected readonly headerRow = computed(() => (this.hasHeader() ? this.table().rows[0] : undefined));
  protected readonly preview = computed(() => this.table().rows.slice(this.hasHeader() ? 1 : 0).slice(0, PREVIEW_ROWS));

  /** One field select per column, made anew only when the number of columns changes. */
  protected readonly fieldControls = computed(() =>
    Array.from({ length: this.columnCount() }, () => new FormControl('ignore:0', { nonNullable: true })),
  );

  constructor() {
    effect((onCleanup) => {
      const subscriptions = this.fieldControls().map((control, column) => control.valueChanges.subscribe((key) => this.choose(column, key)));
      onCleanup(() => subscriptions.forEach((subscription) => subscription.unsubscribe()));
    });
    // A new mapping (a choice here, or one that cleared another column) shows in every select.
    effect(() => {
      const controls = this.fieldControls();
      this.mapping();
      controls.forEach((control, column) => {
        const key = this.keyOf(column);
        if (control.value !== key) control.setValue(key, { emitEvent: false });
      });
    });
  }

  protected keyOf(column: number): string {
    const mapping = this.mapping()[column];
    return mapping ? mappingKey(mapping) : 'ignore:0';
  }

  /** A field and player go to one column: an earlier column with the same choice returns to Ignore. */
  protected choose(column: number, key: string): void {
    const chosen = parseMappingKey(key);
    const next = this.columns().map((index) => this.mapping()[index] ?? { field: 'ignore' as const, playerIndex: 0 });
    if (chosen.field !== 'ignore') {
      next.forEach((m, index) => {
        if (index !== column && m.field === chosen.field && m.playerIndex === chosen.playerIndex) next[index] = { field: 'ignore', playerIndex: 0 };
      });
    }
    next[column] = chosen;
    this.mappingChange.emit(next);
  }
}
