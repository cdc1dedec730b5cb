import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { ReactiveFormsModule, type FormArray, type FormControl, type FormGroup } from '@angular/forms';

import { FormRowComponent, NumberSelectComponent, TextFieldComponent } from '../../kit/forms';
import { AppConfigService } from '../../shell/config';
import { setsLabelHook } from './match-settings-form';

/** The number of encounters and, per encounter, its name, sets and points. */
@Component({
  selector: 'app-encounter-list',
  imports: [FormRowComponent, NumberSelectComponent, ReactiveFormsModule, TextFieldComponent],
  changeDetection: ChangeDetectionStrategy.Default,
  template: `
    <pel-form-row label="TOURNAMENT_SETUP-FORM_LABEL-MATCH_CONFIG_NUM">
      <pel-number-select [formControl]="count()" [min]="1" [max]="10" optionLabel="TOURNAMENT_SETUP-SELECT_OPTION-MATCH_CONFIG_NUM" />
    </pel-form-row>
    @for (encounter of encounters().controls; track $index) {
      <div class="encounter" [formGroup]="encounter">
        <hr />
        <pel-text-field label="TOURNAMENT_SETUP-FORM_LABEL-MATCH_CONFIG_NAME" formControlName="name" />
        @if (!hideSets) {
          <pel-form-row label="TOURNAMENT_SETUP-FORM_LABEL-SETS">
            <pel-number-select formControlName="numSets" [min]="1" [max]="10" optionLabel="TOURNAMENT_SETUP-SELECT_OPTION-SETS" [labelHook]="setsLabel" />
          </pel-form-row>
        }
        <pel-form-row label="TOURNAMENT_SETUP-FORM_LABEL-GOALS">
          <pel-number-select formControlName="numPoints" [min]="1" [max]="500" optionLabel="TOURNAMENT_SETUP-SELECT_OPTION-GOALS" />
        </pel-form-row>
      </div>
    }
  `,
  styles: `
    hr { border: none; border-top: 1px solid var(--foreground-fg-lines); }
  `,
})
export class EncounterListComponent {
  readonly count = input.required<FormControl>();
  readonly encounters = input.required<FormArray<FormGroup>>();
  readonly hideSets = !!inject(AppConfigService).getFeatureFlags().hideSets;
  readonly setsLabel = (value: number) => String(setsLabelHook(value));
}
