import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { ReactiveFormsModule, type FormGroup } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';

import { CheckboxComponent, FormAreaComponent, TextareaComponent } from '../../kit/forms';

/** Pre-registration on or off, and its waitlist and instructions, usable only while it is on. */
@Component({
  selector: 'app-pre-registration-fields',
  imports: [CheckboxComponent, FormAreaComponent, ReactiveFormsModule, TextareaComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.Default,
  template: `
    <pel-form-area headline="TOURNAMENT_SETUP-FORM_HEADLINE-PRE_REGISTRATION" [formGroup]="form()">
      <pel-checkbox class="pre-registration" formControlName="preRegistration" label="TOURNAMENT_SETUP-FORM_LABEL-PRE_REGISTRATION" />
      <div class="details" [class.area-disabled]="!form().get('preRegistration')!.value">
        <pel-checkbox
          formControlName="preRegistrationPublicWaitlist"
          label="TOURNAMENT_SETUP-FORM_LABEL-PRE_REGISTRATION_PUBLIC_WAITLIST"
          explanation="TOURNAMENT_SETUP-FORM_EXPLANATION-PRE_REGISTRATION_PUBLIC_WAITLIST"
        />
        <h4>{{ 'TOURNAMENT_SETUP-FORM_HEADLINE-PRE_REGISTRATION_INFO' | translate }}</h4>
        <p class="muted">{{ 'TOURNAMENT_SETUP-FORM_EXPLANATION-PRE_REGISTRATION_INFO' | translate }}</p>
        <pel-textarea formControlName="preRegistrationInfo" [placeholder]="'TOURNAMENT_SETUP-FORM_PLACEHOLDER-PRE_REGISTRATION_INFO' | translate" [minRows]="3" />
      </div>
    </pel-form-area>
  `,
  styleUrl: '../setup-pages.scss',
})
export class PreRegistrationFieldsComponent {
  readonly form = input.required<FormGroup>();
}
