import { ChangeDetectionStrategy, Component, computed, DestroyRef, inject, signal } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { FormRowComponent } from '../../kit/forms/form-row.component';
import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import { errorMessageOf, Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import type { DisciplineId, Entry } from '../../store/records/entities';
import { injectTournaments } from '../../workspace/workspace-engine';
import { listProblem, presetDiscipline, RegistrationsNotAddedError, sortRegistrations, type RegistrationsImport } from './import-registrations';
import type { RegistrationList } from './registration-participants';
import { RegistrationsBackendService } from './registrations-backend.service';

export interface ImportRegistrationsDialogData {
  tournamentId: string;
  /** Adds the chosen lists; the dialog closes only once it succeeded. */
  apply: (records: RegistrationsImport[]) => Promise<void>;
}

/** The checked-in teams and persons of the club registration service, per list, into a discipline each. */
@Component({
  selector: 'app-import-registrations-dialog',
  imports: [
    ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, FormRowComponent,
    ReactiveFormsModule, SelectComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './import-registrations-dialog.component.html',
  styles: `
    pel-dialog-content { display: flex; flex-direction: column; gap: 16px; min-height: 400px; min-width: 600px; }
    .list h3 { margin: 0 0 4px; }
    .row { margin-top: 8px; }
    .problem { color: var(--mat-sys-error); font-size: 13px; }
  `,
})
export class ImportRegistrationsDialogComponent {
  private readonly log = Logger.get('ImportRegistrationsDialogComponent');
  private readonly ref = inject<MatDialogRef<ImportRegistrationsDialogComponent, RegistrationsImport[]>>(MatDialogRef);
  private readonly data = inject<ImportRegistrationsDialogData>(MAT_DIALOG_DATA);
  private readonly tournaments = injectTournaments();
  private readonly snackBar = inject(SnackbarService);
  private readonly translate = inject(TranslateService);

  protected readonly disciplines = this.tournaments.reader.disciplinesByTournament(this.tournaments.tournamentId());
  private readonly tournamentEntries = toSignal(this.tournaments.streams.allEntriesForTournament(), { initialValue: [] as Entry[] });
  private readonly lists = signal<RegistrationList[] | undefined>(undefined);
  private readonly choices = signal<Record<string, DisciplineId | undefined>>({});
  protected readonly disciplineOptions: SelectOption<DisciplineId>[] = this.disciplines.map((d) => ({ value: d._id, label: d.name }));
  /** One select per list, made when the lists arrive. */
  private readonly controls = new Map<string, FormControl<DisciplineId | null>>();
  private readonly destroyRef = inject(DestroyRef);
  protected readonly importing = signal(false);
  /** Why the last import did not add a list, by list name. */
  private readonly failures = signal<ReadonlyMap<string, string>>(new Map());

  protected readonly rows = computed(() => {
    const entries = this.tournamentEntries();
    return (this.lists() ?? []).map((list) => {
      const disciplineId = this.choices()[list.name];
      const { fresh: newRegistrations, refused } = sortRegistrations(list.entries, entries);
      if (refused.length) this.log.warn(`${refused.length} registrations of "${list.name}" carry the id of another entry and are left out`, refused.map((e) => e._id));
      const problem = listProblem(newRegistrations, this.disciplines.find((d) => d._id === disciplineId));
      return { name: list.name, registrations: list.entries, newRegistrations, disciplineId, problem, failure: this.failures().get(list.name) };
    });
  });
  protected readonly canImport = computed(() => !this.importing() && this.rows().every((row) => !row.problem));

  constructor() {
    this.backend().subscribe({
      next: (lists) => {
        const presets: Record<string, DisciplineId | undefined> = Object.fromEntries(lists.map((list) => [list.name, presetDiscipline(list.name, this.disciplines)]));
        for (const list of lists) this.makeControl(list.name, presets[list.name]);
        this.choices.set(presets);
        this.lists.set(lists);
      },
      error: (error: unknown) => {
        this.log.error('Error fetching registrations', error);
        this.snackBar.errToast(this.translate.instant('CHECK_IN-ERROR-REGISTRATIONS_FETCH_FAILED') as string, this.translate.instant(errorMessageOf(error)) as string);
      },
    });
  }

  private backend() {
    return inject(RegistrationsBackendService).getRegistrations(this.data.tournamentId);
  }

  private makeControl(listName: string, preset: DisciplineId | undefined): void {
    const control = new FormControl<DisciplineId | null>(preset ?? null);
    control.valueChanges.pipe(takeUntilDestroyed(this.destroyRef)).subscribe((id) => this.choose(listName, id === null ? undefined : id));
    this.controls.set(listName, control);
  }

  protected controlOf(listName: string): FormControl<DisciplineId | null> {
    return this.controls.get(listName)!;
  }

  protected choose(listName: string, disciplineId: DisciplineId | undefined): void {
    this.choices.update((choices) => ({ ...choices, [listName]: disciplineId }));
  }

  protected problemParams(disciplineId: DisciplineId | undefined) {
    const discipline = this.disciplines.find((d) => d._id === disciplineId);
    return { shortName: discipline?.shortName ?? '', name: discipline?.name ?? '' };
  }

  async import(): Promise<void> {
    if (!this.canImport()) return;
    const rows = this.rows().filter((row) => row.newRegistrations.length > 0);
    const records = rows.map((row) => ({ disciplineId: row.disciplineId!, entries: row.newRegistrations }));
    this.importing.set(true);
    this.failures.set(new Map());
    try {
      await this.data.apply(records);
      this.ref.close(records);
    } catch (error) {
      this.log.error('Error importing registrations', error);
      // Each list that was not added says why under its name; those that were added count no new ones now.
      const failed = error instanceof RegistrationsNotAddedError
        ? error.failed.map(({ record, error: refusal }) => ({ list: rows[records.indexOf(record)]?.name, message: this.messageOf(refusal) }))
        : [{ list: undefined, message: this.messageOf(error) }];
      this.failures.set(new Map(failed.flatMap(({ list, message }) => (list === undefined ? [] : [[list, message] as const]))));
      const detail = failed.map(({ list, message }) => (list === undefined ? message : `${list}: ${message}`)).join('; ');
      this.snackBar.errToast(this.translate.instant('CHECK_IN-IMPORT_DIALOG-ERROR-IMPORT_FAILED') as string, detail);
    } finally {
      this.importing.set(false);
    }
  }

  private messageOf(error: unknown): string {
    return this.translate.instant(errorMessageOf(error)) as string;
  }

  close(): void {
    this.ref.close();
  }
}
