import { ChangeDetectionStrategy, Component, computed, effect, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { IconComponent } from '../../kit/buttons/icon.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { CheckboxComponent } from '../../kit/forms/checkbox.component';
import { FormRowComponent } from '../../kit/forms/form-row.component';
import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import { TextareaComponent } from '../../kit/forms/textarea.component';
import type { SimplePlayer } from '../../kit/search/simple-player';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { DBPlayer } from '../../players/records/db-player';
import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import { errorMessageOf, Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import type { DisciplineId } from '../../store/records/entities';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { injectTournaments } from '../../workspace/workspace-engine';
import {
  buildPlayerIndex, CsvFormatError, decodeImportFile, importFileProblem, linkRows, parseCsv, parseImportText, rowsToUnits, tableToRows,
  validateRows,
  type ColumnMapping, type CsvTable, type ImportRow, type PlayerLink, type ReviewRow,
} from '../import-engine';
import { CsvColumnMappingComponent } from './csv-column-mapping.component';
import { existingIdsFor } from './existing-ids';
import type { ImportResult, ImportTarget } from './import-result';
import { ImportReviewTableComponent, type PlayerLinkedEvent } from './import-review-table.component';

export interface ImportEntriesDialogData {
  target: ImportTarget;
  /** Adds the result to the tournament; the dialog closes only once it succeeded. */
  apply: (result: ImportResult) => Promise<void>;
}

type Step = 'input' | 'mapping' | 'review';

const NAME_FIELDS = new Set(['fullName', 'firstName', 'lastName']);

/** Players and teams from pasted text or a CSV file: mapped, reviewed against the databases, imported. */
interface FileError {
  key: string;
  params: Record<string, string | number>;
}

@Component({
  selector: 'app-import-entries-dialog',
  imports: [
    ButtonComponent, CheckboxComponent, CsvColumnMappingComponent, DialogActionsComponent, DialogComponent, DialogContentComponent,
    DialogHeaderComponent, FormRowComponent, IconComponent, ImportReviewTableComponent, ReactiveFormsModule, SelectComponent, TabComponent,
    TabsComponent, TextareaComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './import-entries-dialog.component.html',
  styleUrl: './import-entries-dialog.component.scss',
})
export class ImportEntriesDialogComponent {
  private readonly log = Logger.get('ImportEntriesDialogComponent');
  private readonly ref = inject<MatDialogRef<ImportEntriesDialogComponent, ImportResult>>(MatDialogRef);
  protected readonly data = inject<ImportEntriesDialogData>(MAT_DIALOG_DATA);
  private readonly tournaments = injectTournaments();
  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  private readonly settings = inject(USER_SETTINGS_SERVICE);
  private readonly snackBar = inject(SnackbarService);
  private readonly translate = inject(TranslateService);

  readonly viewState = signal<Step>('input');
  readonly inputTab = signal(0);
  readonly textControl = new FormControl('', { nonNullable: true });
  readonly text = toSignal(this.textControl.valueChanges, { initialValue: '' });
  readonly linkDbControl = new FormControl(true, { nonNullable: true });
  readonly linkDb = toSignal(this.linkDbControl.valueChanges, { initialValue: true });
  readonly csvTable = signal<CsvTable | undefined>(undefined);
  readonly csvFileName = signal('');
  readonly mapping = signal<ColumnMapping[]>([]);
  readonly hasHeader = signal(false);
  /** Why the chosen file was not taken: the text and what fills it in. */
  readonly fileError = signal<FileError | undefined>(undefined);
  readonly parsedRows = signal<ImportRow[]>([]);
  /** Rows of the CSV file left out for want of a name, said in the review so that none goes missing unseen. */
  readonly skippedRows = signal<number[]>([]);
  readonly manualLinks = signal(new Map<string, PlayerLink>());
  readonly includeOverrides = signal(new Map<string, boolean>());
  readonly importing = signal(false);

  protected readonly disciplines = this.tournaments.reader.disciplinesByTournament(this.tournaments.tournamentId());
  protected readonly disciplineOptions: SelectOption<DisciplineId>[] = this.disciplines.map((d) => ({ value: d._id, label: d.name }));
  readonly disciplineControl = new FormControl<DisciplineId | null>(this.disciplines.length === 1 ? this.disciplines[0]!._id : null);
  readonly selectedDisciplineId = toSignal(this.disciplineControl.valueChanges, { initialValue: this.disciplineControl.value });
  protected readonly selectedDiscipline = computed(() => this.disciplines.find((d) => d._id === this.selectedDisciplineId()));

  readonly dbPlayers = toSignal(this.loader.players$, { initialValue: [] as SimplePlayer[] });
  readonly linkingPossible = computed(() => this.settings.enabledPlayerDBs().length > 0);
  readonly linkingEnabled = computed(() => this.linkingPossible() && this.linkDb());
  readonly dbLoading = computed(() => this.linkingEnabled() && this.dbPlayers().length === 0);
  private readonly playerDbIndex = computed(() => buildPlayerIndex(this.dbPlayers(), { aliasIds: (p) => this.aliasIds(p) }));

  readonly numPlayersPerTeam = computed(() => {
    const discipline = this.selectedDiscipline();
    return (discipline && this.firstStageTeamSize(discipline._id)) || 2;
  });
  readonly mappingPlayerCount = computed(() =>
    this.selectedDiscipline() ? this.numPlayersPerTeam() : Math.max(2, ...this.disciplines.map((d) => this.firstStageTeamSize(d._id) ?? 0)),
  );

  readonly linkedRows = computed(() => {
    const links = this.manualLinks();
    return linkRows(this.parsedRows(), this.playerDbIndex(), { linkingEnabled: this.linkingEnabled() }).map((row) => ({
      ...row,
      players: row.players.map((player, i) => ({ ...player, link: links.get(`${row.key}:${i}`) ?? player.link })),
    }));
  });

  readonly validatedRows = computed<ReviewRow[]>(() => {
    const discipline = this.selectedDiscipline();
    if (!discipline) return this.linkedRows();
    const existingEntryIds = existingIdsFor(this.data.target, discipline._id, this.tournaments.reader);
    const overrides = this.includeOverrides();
    return validateRows(this.linkedRows(), { entryType: discipline.entryType, numPlayersPerTeam: this.numPlayersPerTeam(), existingEntryIds }).map(
      (row) => ({
        ...row,
        include:
          overrides.get(row.key) ??
          !(row.blocking || row.issues.includes('duplicate-in-input') || row.issues.includes('already-in-discipline')),
      }),
    );
  });

  readonly canContinue = computed(() => {
    switch (this.viewState()) {
      case 'input':
        return this.inputTab() === 0 ? this.text().trim() !== '' : !!this.csvTable();
      case 'mapping':
        return this.mapping().some((m) => NAME_FIELDS.has(m.field));
      case 'review': {
        const included = this.validatedRows().filter((row) => row.include);
        return !!this.selectedDiscipline() && included.length > 0 && included.every((row) => !row.blocking) && !this.importing();
      }
    }
  });

  constructor() {
    this.loader.load().catch((error: unknown) => this.log.error('Error loading player databases', error));
    // With the first enabled database the box turns on; without one it stays off and disabled.
    effect(() => {
      const possible = this.linkingPossible();
      this.linkDbControl.setValue(possible);
      if (possible) this.linkDbControl.enable();
      else this.linkDbControl.disable();
    });
  }

  private firstStageTeamSize(disciplineId: DisciplineId): number | undefined {
    const first = this.tournaments.reader.stagesByDiscipline(disciplineId)[0];
    return (first?.options as { numPlayersPerTeam?: number } | undefined)?.numPlayersPerTeam;
  }

  private aliasIds(player: SimplePlayer): string[] {
    if (!player.source) return [];
    const record = this.loader.getPlayer(player.source, player._id);
    if (!record) return [];
    if (DBPlayer.isExternalDBPlayer(record)) return [record.nationalId ?? '', record.internationalId ?? ''];
    const local = record as { memberId?: string; refs?: { _id: string }[] };
    return [local.memberId ?? '', ...(local.refs ?? []).map((ref) => ref._id)];
  }

  // Input step

  protected async onFileChosen(event: Event): Promise<void> {
    const input = event.target as HTMLInputElement;
    const file = input.files?.[0];
    input.value = ''; // the same file can be chosen again
    if (file) await this.readFile(file);
  }

  protected async onDrop(event: DragEvent): Promise<void> {
    event.preventDefault();
    const file = event.dataTransfer?.files[0];
    if (file) await this.readFile(file);
  }

  protected onDragOver(event: DragEvent): void {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = 'copy';
  }

  /** Takes the file's table, or shows why it cannot: nothing of a file with an error is taken. */
  async readFile(file: File): Promise<void> {
    let table: CsvTable;
    try {
      const text = decodeImportFile(new Uint8Array(await file.arrayBuffer()));
      table = parseCsv(text);
      const problem = importFileProblem(text, table);
      if (problem) {
        this.log.warn(`No rows found in file ${file.name}`);
        this.showFileError({ key: problem, params: { file: file.name } });
        return;
      }
    } catch (error) {
      this.log.warn(`Unable to read file ${file.name}: ${errorMessageOf(error)}`);
      this.showFileError(
        error instanceof CsvFormatError
          ? { key: error.key, params: { file: file.name, line: error.params.line } }
          : { key: 'CHECK_IN-IMPORT_DIALOG-ERROR-UNREADABLE', params: { file: file.name, error: errorMessageOf(error) } },
      );
      return;
    }
    this.fileError.set(undefined);
    this.csvTable.set(table);
    this.csvFileName.set(file.name);
    this.mapping.set(table.suggestedMapping);
    this.hasHeader.set(table.headerDetected);
    this.next();
  }

  private showFileError(error: FileError): void {
    this.fileError.set(error);
    this.snackBar.errToast(this.translate.instant(error.key, error.params) as string);
  }

  protected removeFile(): void {
    this.csvTable.set(undefined);
    this.csvFileName.set('');
    this.mapping.set([]);
    this.hasHeader.set(false);
  }

  // Steps

  next(): void {
    const step = this.viewState();
    this.log.info(`next() from ${step}`);
    const table = this.csvTable();
    if (step === 'input') {
      if (this.inputTab() === 1 && table) this.viewState.set('mapping');
      else this.enterReview(parseImportText(this.text()));
    } else if (step === 'mapping' && table) {
      const { rows, skippedRows } = tableToRows(table, this.mapping(), this.hasHeader());
      this.enterReview(rows, skippedRows);
    } else if (step === 'review') {
      void this.import();
    }
  }

  back(): void {
    const step = this.viewState();
    if (step === 'mapping') this.viewState.set('input');
    if (step === 'review') this.viewState.set(this.inputTab() === 1 && this.csvTable() ? 'mapping' : 'input');
  }

  private enterReview(rows: ImportRow[], skippedRows: number[] = []): void {
    this.parsedRows.set(rows);
    this.skippedRows.set(skippedRows);
    this.manualLinks.set(new Map());
    this.includeOverrides.set(new Map());
    this.viewState.set('review');
  }

  // Review step

  protected toggleInclude(rowKey: string): void {
    const row = this.validatedRows().find((r) => r.key === rowKey);
    if (row) this.includeOverrides.update((map) => new Map(map).set(rowKey, !row.include));
  }

  protected link({ rowKey, playerIndex, player }: PlayerLinkedEvent): void {
    this.manualLinks.update((map) => new Map(map).set(`${rowKey}:${playerIndex}`, { state: 'linked', player, via: 'manual' }));
  }

  protected unlink({ rowKey, playerIndex }: { rowKey: string; playerIndex: number }): void {
    this.manualLinks.update((map) => new Map(map).set(`${rowKey}:${playerIndex}`, { state: 'unlinked' }));
  }

  /** A refused import keeps the dialog open with everything as it was, and says why. */
  async import(): Promise<void> {
    const discipline = this.selectedDiscipline();
    if (!discipline || !this.canContinue()) return;
    const units = rowsToUnits(this.validatedRows(), discipline.entryType);
    this.log.info(`import() ${units.length} units into ${discipline._id} (${this.data.target})`);
    const result: ImportResult = { target: this.data.target, disciplineId: discipline._id, units };
    this.importing.set(true);
    try {
      await this.data.apply(result);
      this.ref.close(result);
    } catch (error) {
      this.log.error('Error importing entries', error);
      this.snackBar.errToast(this.translate.instant('CHECK_IN-IMPORT_DIALOG-ERROR-IMPORT_FAILED') as string, this.translate.instant(errorMessageOf(error)) as string);
    } finally {
      this.importing.set(false);
    }
  }

  close(): void {
    this.ref.close();
  }
}
