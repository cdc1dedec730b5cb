import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { MatCheckbox } from '@angular/material/checkbox';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs/dialog.component';
import type { StageId } from '../../store/records/entities';

export interface StartDisciplinesDialogData {
  stages: { stageId: StageId; name: string }[];
}

interface Row {
  stageId: StageId;
  name: string;
  selected: boolean;
}

/** Which of the planned stages start now; the others stay in check-in. */
@Component({
  selector: 'app-start-disciplines-dialog',
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, MatCheckbox, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './start-disciplines-dialog.component.html',
  styleUrl: './start-disciplines-dialog.component.scss',
})
export class StartDisciplinesDialogComponent {
  private readonly ref = inject<MatDialogRef<StartDisciplinesDialogComponent, StageId[]>>(MatDialogRef);
  protected readonly rows = signal<Row[]>(
    inject<StartDisciplinesDialogData>(MAT_DIALOG_DATA).stages.map((stage) => ({ ...stage, selected: false })),
  );
  protected readonly allSelected = computed(() => this.rows().every((row) => row.selected));
  protected readonly hasSelection = computed(() => this.rows().some((row) => row.selected));

  toggleRow(stageId: StageId): void {
    this.rows.update((rows) => rows.map((row) => (row.stageId === stageId ? { ...row, selected: !row.selected } : row)));
  }

  toggleAll(): void {
    const selected = !this.allSelected();
    this.rows.update((rows) => rows.map((row) => ({ ...row, selected })));
  }

  start(): void {
    if (!this.hasSelection()) return;
    this.ref.close(this.rows().filter((row) => row.selected).map((row) => row.stageId));
  }

  close(): void {
    this.ref.close();
  }
}
