import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { MatCheckboxModule } from '@angular/material/checkbox';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons';
import { MarkdownComponent, SpotlightDialogActionsComponent, SpotlightDialogComponent } from '../../kit/dialogs';
import type { FullEntry } from '../../store/entry-names/entry-name-service';
import { entryDisplayName } from '../../store/records/entry-functions';
import type { DisciplineId, EntryId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { removeEntryRows, type RemoveEntryRow } from './remove-entry-rows';

export interface RemoveEntryDialogData {
  entry: FullEntry;
}

interface ShownRow extends RemoveEntryRow {
  name: string;
}

/** Deactivates an entry in the disciplines the organiser ticks. */
@Component({
  selector: 'app-remove-entry-dialog',
  imports: [ButtonComponent, MarkdownComponent, MatCheckboxModule, SpotlightDialogActionsComponent, SpotlightDialogComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './remove-entry-dialog.component.html',
  styleUrl: './remove-entry-dialog.component.scss',
})
export class RemoveEntryDialogComponent {
  private readonly data = inject<RemoveEntryDialogData>(MAT_DIALOG_DATA);
  protected readonly dialogRef = inject(MatDialogRef<RemoveEntryDialogComponent>);
  private readonly tournaments = injectTournaments();

  protected readonly name = this.data.entry.names.join(' / ');
  protected readonly rows: ShownRow[] = this.buildRows();
  protected readonly ticked = signal(new Set<string>(this.rows.filter((r) => r.locked).map((r) => r.assignment._id)));

  private buildRows(): ShownRow[] {
    const reader = this.tournaments.reader;
    const tournamentId = this.tournaments.tournamentId();
    const entry = this.data.entry;
    const ids = [entry.data._id, ...(entry.players ?? []).map((p) => p._id)];
    const rows = removeEntryRows(
      reader.disciplinesByTournament(tournamentId),
      reader.assignmentsByEntryIds(tournamentId, ids),
      reader.stagesByTournament(tournamentId),
    );
    return rows.map((row) => ({ ...row, name: entryDisplayName(reader.entryOrNullById(row.assignment.entryId), reader) }));
  }

  toggle(row: ShownRow, checked: boolean): void {
    if (row.locked) return;
    this.ticked.update((set) => {
      const next = new Set(set);
      if (checked) next.add(row.assignment._id);
      else next.delete(row.assignment._id);
      return next;
    });
  }

  /** One deactivation per entry, one after the other; failures reach the global error handler and the dialog stays. */
  async remove(): Promise<void> {
    const byEntry = new Map<EntryId, DisciplineId[]>();
    for (const row of this.rows) {
      if (row.locked || !this.ticked().has(row.assignment._id)) continue;
      const list = byEntry.get(row.assignment.entryId) ?? [];
      byEntry.set(row.assignment.entryId, [...list, row.discipline._id]);
    }
    for (const [entryId, disciplineIds] of byEntry) await this.tournaments.manager.deactivateEntry(entryId, disciplineIds);
    this.dialogRef.close();
  }
}
