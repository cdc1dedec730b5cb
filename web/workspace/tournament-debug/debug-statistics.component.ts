import { ChangeDetectionStrategy, Component, computed, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule } from '@angular/forms';
import { map, tap } from 'rxjs';

import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import type { Discipline, StageId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { buildPairingMatrix, type PairingMatrix } from './pairing-matrix';

/** How often the entries of a stage played with and against each other, with their matches and byes. */
@Component({
  selector: 'app-debug-statistics',
  imports: [ReactiveFormsModule, SelectComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './debug-statistics.component.html',
  styleUrl: './debug-statistics.component.scss',
})
export class DebugStatisticsComponent {
  private readonly tournaments = injectTournaments();
  private readonly reader = this.tournaments.reader;

  readonly stageControl = new FormControl<string>('', { nonNullable: true });
  readonly selectedStageId = signal<StageId | undefined>(undefined);
  readonly stageOptions = toSignal(
    this.tournaments.streams.disciplines(this.tournaments.tournamentId()).pipe(
      map((disciplines) => this.optionsOf(disciplines)),
      tap((options) => {
        if (!this.selectedStageId() && options[0]) {
          this.stageControl.setValue(options[0].value, { emitEvent: false });
          this.selectedStageId.set(options[0].value);
        }
      }),
    ),
    { initialValue: [] },
  );
  readonly matrixData = computed(() => {
    const id = this.selectedStageId();
    return id ? this.buildMatrix(id) : undefined;
  });

  constructor() {
    this.stageControl.valueChanges.subscribe((id) => this.selectedStageId.set(id || undefined));
  }

  /** Each stage once, under its first discipline. */
  private optionsOf(disciplines: Discipline[]): SelectOption<string>[] {
    const seen = new Set<StageId>();
    return disciplines.flatMap((discipline) =>
      this.reader.stagesByDiscipline(discipline._id).flatMap((stage) => {
        if (seen.has(stage._id)) return [];
        seen.add(stage._id);
        return [{ value: stage._id, label: `${discipline.name}: ${stage.name}` }];
      }),
    );
  }

  buildMatrix(stageId: StageId): PairingMatrix {
    return buildPairingMatrix(this.reader.matchesByStage(stageId), (id) => this.reader.simpleEntryById(id)?.name ?? id);
  }
}
