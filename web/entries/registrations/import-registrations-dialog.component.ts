import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import { errorMessageOf, Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import type { DisciplineId, Entry } from '../../store/records/entities';
import { injectTournaments } from '../../workspace/workspace-engine';
import { listProblem, presetDiscipline, type RegistrationsImport } from './import-registrations';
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
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './import-registrations-dialog.component.html',
  styles: `
    pel-dialog-content { display: flex; flex-direction: column; gap: 16px; min-height: 400px; min-width: 600px; }
    .list h3 { margin: 0 0 4px; }
    .row { display: flex; gap: 12px; align-items: center; margin-top: 8px; }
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
  protected readonly importing = signal(false);

  protected readonly rows = computed(() => {
    const known = new Set(this.tournamentEntries().map((e) => e._id));
    return (this.lists() ?? []).map((list) => {
      const disciplineId = this.choices()[list.name];
      const newRegistrations = list.entries.filter((e) => !known.has(e._id));
      const problem = listProblem(newRegistrations, this.disciplines.find((d) => d._id === disciplineId));
      return { name: list.name, registrations: list.entries, newRegistrations, disciplineId, problem };
    });
  });
  protected readonly canImport = computed(() => !this.importing() && this.rows().every((row) => !row.problem));

  constructor() {
    this.backend().subscribe({
      next: (lists) => {
        this.choices.set(Object.fromEntries(lists.map((list) => [list.name, presetDiscipline(list.name, this.disciplines)])));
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

  protected choose(listName: string, disciplineId: string): void {
    this.choices.update((choices) => ({ ...choices, [listName]: (disciplineId || undefined) as DisciplineId | undefined }));
  }

  protected problemParams(disciplineId: DisciplineId | undefined) {
    const discipline = this.disciplines.find((d) => d._id === disciplineId);
    return { shortName: discipline?.shortName ?? '', name: discipline?.name ?? '' };
  }

  async import(): Promise<void> {
    if (!this.canImport()) return;
    const records = this.rows()
      .filter((row) => row.newRegistrations.length > 0)
      .map((row) => ({ disciplineId: row.disciplineId!, entries: row.newRegistrations }));
    this.importing.set(true);
    try {
      await this.data.apply(records);
      this.ref.close(records);
    } catch (error) {
      this.log.error('Error importing registrations', error);
      this.snackBar.errToast(this.translate.instant('CHECK_IN-IMPORT_DIALOG-ERROR-IMPORT_FAILED') as string, this.translate.instant(errorMessageOf(error)) as string);
    } finally {
      this.importing.set(false);
    }
  }

  close(): void {
    this.ref.close();
  }
}
