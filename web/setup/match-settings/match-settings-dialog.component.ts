import { ChangeDetectionStrategy, Component, DestroyRef, inject } from '@angular/core';
import { ReactiveFormsModule, type FormGroup } from '@angular/forms';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { Subscription } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs';
import { CheckboxComponent, FormAreaComponent, FormRowComponent, NumberSelectComponent, RadioGroupComponent, type RadioOption } from '../../kit/forms';
import { AppConfigService } from '../../shell/config';
import { EncounterListComponent } from './encounter-list.component';
import { ensureEncounterCount, ensurePointsDisabled, setsLabelHook, type EncounterValue, type MatchSettingsForm } from './match-settings-form';

export interface MatchSettingsDialogData {
  form: MatchSettingsForm;
  title: string;
}

interface Snapshot {
  hasMatchConfiguration: boolean;
  numEncounters: number;
  encounters: EncounterValue[];
}

/** Edits match settings in place; only "Cancel" and "Reset" bring back what was there when it opened. */
@Component({
  selector: 'app-match-settings-dialog',
  imports: [
    ButtonComponent, CheckboxComponent, DialogActionsComponent, EncounterListComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent,
    FormAreaComponent, FormRowComponent, NumberSelectComponent, RadioGroupComponent, ReactiveFormsModule,
  ],
  changeDetection: ChangeDetectionStrategy.Default,
  templateUrl: './match-settings-dialog.component.html',
  styles: `
    :host { display: block; width: 824px; max-width: 100%; }
    .body { width: 580px; margin: 0 auto; }
  `,
})
export class MatchSettingsDialogComponent {
  readonly data = inject<MatchSettingsDialogData>(MAT_DIALOG_DATA);
  private readonly ref = inject(MatDialogRef<MatchSettingsDialogComponent>);
  readonly flags = inject(AppConfigService).getFeatureFlags();
  readonly form = this.data.form;
  readonly setsLabelHook = (value: number) => String(setsLabelHook(value));
  readonly goalsOptions: RadioOption<boolean>[] = [
    { value: true, label: 'TOURNAMENT_SETUP-FORM_LABEL-QUICK_ENTRY', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-QUICK_ENTRY' },
    { value: false, label: 'TOURNAMENT_SETUP-FORM_LABEL-GOALS', additionalElement: true },
  ];
  private readonly subscriptions = new Subscription();
  private readonly snapshot: Snapshot;

  constructor() {
    const encounters = this.form.controls.matchConfigurations;
    this.subscriptions.add(
      this.form.controls.numEncounters.valueChanges.subscribe((count) => {
        for (const added of ensureEncounterCount(encounters, count)) this.subscriptions.add(ensurePointsDisabled(added));
      }),
    );
    this.subscriptions.add(
      encounters.at(0).get('quickEntry')!.valueChanges.subscribe((on) => {
        for (const encounter of encounters.controls.slice(1)) encounter.get('quickEntry')!.setValue(on);
      }),
    );
    for (const encounter of encounters.controls) this.subscriptions.add(ensurePointsDisabled(encounter));
    const raw = this.form.getRawValue();
    this.snapshot = { hasMatchConfiguration: raw.hasMatchConfiguration, numEncounters: raw.numEncounters, encounters: raw.matchConfigurations as EncounterValue[] };
    inject(DestroyRef).onDestroy(() => this.subscriptions.unsubscribe());
  }

  get firstEncounter(): FormGroup {
    return this.form.controls.matchConfigurations.at(0);
  }

  reset(): void {
    this.form.controls.hasMatchConfiguration.setValue(this.snapshot.hasMatchConfiguration);
    this.form.controls.numEncounters.setValue(this.snapshot.numEncounters);
    this.snapshot.encounters.forEach((value, index) => this.form.controls.matchConfigurations.at(index)?.setValue({ ...value }));
  }

  cancel(): void {
    this.reset();
    this.ref.close();
  }

  save(): void {
    this.ref.close();
  }
}
