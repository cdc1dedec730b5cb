import { ChangeDetectionStrategy, Component, computed, ErrorHandler, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';
import { startWith } from 'rxjs';

import { formatDisciplineLabel } from '../../kit/atoms/labels';
import { ButtonComponent } from '../../kit/buttons';
import { AutocompleteComponent, type AutocompleteOption } from '../../kit/forms/autocomplete.component';
import { SelectComponent, type SelectOption } from '../../kit/forms/select.component';
import { TextFieldComponent } from '../../kit/forms/text-field.component';
import { effectiveOptions } from '../../management/standings/standings-calculator';
import { Logger } from '../../shell/logging';
import { entryDisplayName } from '../../store/records/entry-functions';
import type { StageState } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';
import { createResult } from './random-result';

const STAGE_STATES: StageState[] = ['planned', 'group-creation', 'ready', 'running', 'finished', 'cancelled'];

/** Repairs for support: move an entry, play the open matches, delete or rewrite a stage. */
@Component({
  selector: 'app-debug-actions',
  imports: [AutocompleteComponent, ButtonComponent, ReactiveFormsModule, SelectComponent, TextFieldComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="actions-column">
      @if (currentStageSpansDisciplines) {
        <section class="move-entry" [formGroup]="moveForm">
          <h3>Move Entry</h3>
          <pel-autocomplete class="wide" label="Select an Entry" [options]="entryOptions" formControlName="entry" />
          <p>Current Discipline: {{ currentDiscipline() }}</p>
          <pel-autocomplete class="wide" label="Select a Discipline" [options]="disciplineOptions" formControlName="discipline" />
          <pel-button label="Move Entry" (click)="moveEntry()" />
        </section>
      }
      <section>
        <pel-button class="play-all" label="Play all open matches" (click)="playAllOpenMatches()" />
      </section>
      <section class="delete-stage">
        <h3>Delete Stage</h3>
        <pel-select class="wide" label="Select a Stage" [options]="stageOptions" [formControl]="deleteForm" />
        <pel-button color="error" label="COMMON-BTN-DELETE" [disabled]="!deleteValue()" (click)="deleteSelectedStage()" />
      </section>
      <section class="update-stage" [formGroup]="updateForm">
        <h3>Update Stage</h3>
        <pel-select class="wide" label="Select a Stage" [options]="stageOptions" formControlName="_id" />
        <pel-text-field class="wide" label="Name" formControlName="name" />
        <pel-select class="wide" label="State" [options]="stateOptions" formControlName="state" />
        <pel-button label="COMMON-BTN-UPDATE" (click)="updateSelectedStage()" />
      </section>
    </div>
  `,
  styles: `
    .actions-column { width: 600px; max-width: 100%; margin: 0 auto; display: flex; flex-direction: column; gap: 24px; }
    section { display: flex; flex-direction: column; gap: 8px; }
    h3 { margin: 0; }
  `,
})
export class DebugActionsComponent {
  private readonly tournaments = injectTournaments();
  private readonly errors = inject(ErrorHandler);
  private readonly log = Logger.get('DebugActionsComponent');
  private readonly reader = this.tournaments.reader;
  private readonly tournamentId = this.tournaments.tournamentId();

  private readonly stages = this.reader.stagesByTournament(this.tournamentId);
  /** Taken when the tab opens: the last stage of the tournament. */
  readonly currentStage = this.stages.at(-1);
  readonly currentStageSpansDisciplines = (this.currentStage?.disciplineIds.length ?? 0) > 1;

  readonly entryOptions: AutocompleteOption[] = [...new Set(this.reader.assignments(this.tournamentId).map((r) => r.entryId))].map((id) => ({
    value: id,
    label: entryDisplayName(this.reader.entryOrNullById(id), this.reader),
  }));
  readonly disciplineOptions: AutocompleteOption[] = this.reader
    .disciplinesByTournament(this.tournamentId)
    .map((d) => ({ value: d._id, label: formatDisciplineLabel(d) }));
  readonly stageOptions: SelectOption<string>[] = this.stages.map((s) => ({ value: s._id, label: s.name }));
  readonly stateOptions: SelectOption<StageState>[] = STAGE_STATES.map((state) => ({ value: state, label: state }));

  readonly moveForm = new FormGroup({ entry: new FormControl<string | null>(null), discipline: new FormControl<string | null>(null) });
  readonly deleteForm = new FormControl<string | null>(null);
  readonly updateForm = new FormGroup({
    _id: new FormControl<string | null>(null),
    name: new FormControl(''),
    state: new FormControl<StageState | null>(null),
  });
  readonly deleteValue = toSignal(this.deleteForm.valueChanges.pipe(startWith(null)));
  private readonly movedEntry = toSignal(this.moveForm.controls.entry.valueChanges.pipe(startWith(null)));
  readonly currentDiscipline = computed(() => {
    const relation = this.relationInCurrentStage(this.movedEntry());
    return relation ? formatDisciplineLabel(this.reader.disciplineOrNullById(relation.disciplineId)) : '';
  });

  constructor() {
    this.updateForm.controls._id.valueChanges.subscribe((id) => {
      const stage = id ? this.reader.stageOrNullById(id) : undefined;
      if (stage) this.updateForm.patchValue({ name: stage.name, state: stage.state }, { emitEvent: false });
    });
  }

  private relationInCurrentStage(entryId: string | null | undefined) {
    if (!entryId || !this.currentStage) return undefined;
    return this.reader.directAssignmentsByEntryId(this.tournamentId, entryId).find((r) => r.stageId === this.currentStage!._id);
  }

  /** An entry without a relation in the current stage is refused by the manager; that reaches the global error report. */
  async moveEntry(): Promise<void> {
    const { entry, discipline } = this.moveForm.getRawValue();
    this.log.info('Moving entry', entry, discipline);
    if (!entry || !discipline || this.relationInCurrentStage(entry)?.disciplineId === discipline) return;
    await this.tournaments.manager.moveEntryToDiscipline(entry, discipline);
    this.moveForm.reset();
  }

  async playAllOpenMatches(): Promise<void> {
    this.log.info('Playing all open matches');
    for (const active of this.reader.activeMatchesByTournament(this.tournamentId)) {
      try {
        const stage = this.reader.stageById(active.stageId);
        const options = effectiveOptions(stage, this.reader.groupById(active.groupId));
        const config = options.matchConfigurations[0] ?? options;
        const result = createResult(config.numSets, config.numPoints, config.draw);
        await this.tournaments.manager.saveMatchResult(active.matchId, result, true);
      } catch (error) {
        this.log.error('Playing a match failed', active.matchId, error);
      }
    }
  }

  async deleteSelectedStage(): Promise<void> {
    const id = this.deleteForm.value;
    this.log.info('Deleting stage', id);
    if (!id) return;
    try {
      await this.tournaments.manager.deleteStage(id);
    } catch (error) {
      this.log.error('Could not delete stage', error);
      this.errors.handleError(error);
    }
  }

  /** Written as chosen, without checking the stage's lifecycle. */
  async updateSelectedStage(): Promise<void> {
    const value = this.updateForm.getRawValue();
    this.log.info('Updating stage', value);
    if (!value._id) return;
    await this.tournaments.manager
      .updateStage(value._id, { name: value.name ?? '', state: value.state ?? undefined })
      .catch((error: unknown) => this.log.error('Updating the stage failed', error));
  }
}
