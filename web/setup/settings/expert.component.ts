import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';

import { CheckboxComponent, DatepickerComponent, FormAreaComponent, TextFieldComponent } from '../../kit/forms';
import { NewTournamentForm } from './new-tournament-form.service';

/** The "Expert Settings" tab: override id, description, shared stage, partner-app and fair-play fields. */
@Component({
  selector: 'app-expert',
  imports: [CheckboxComponent, DatepickerComponent, FormAreaComponent, ReactiveFormsModule, TextFieldComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <form class="setup-form" [formGroup]="info">
      <pel-form-area headline="TOURNAMENT_SETUP-FORM_HEADLINE-BASIC_INFO">
        <pel-text-field data-test="override-id" label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-ID" formControlName="id" />
        <pel-text-field data-test="description" label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-DESCRIPTION" formControlName="description" />
        <pel-datepicker label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-END_DATE" formControlName="endTime" />
        <pel-checkbox
          class="shared-preliminary"
          formControlName="sharedPreliminary"
          label="TOURNAMENT_SETUP-FORM_LABEL-SHARED_PRELIMINARY"
          explanation="TOURNAMENT_SETUP-FORM_EXPLANATION-SHARED_PRELIMINARY"
        />
      </pel-form-area>
      <pel-form-area headline="TOURNAMENT_SETUP-FORM_HEADLINE-VBD">
        <pel-checkbox formControlName="vbdAppEnabled" label="TOURNAMENT_SETUP-FORM_LABEL-ENABLE_VBD" explanation="TOURNAMENT_SETUP-FORM_EXPLANATION-ENABLE_VBD" />
        <pel-text-field label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-CODE" formControlName="code" />
        <pel-checkbox
          formControlName="appCheckInAllowed"
          label="TOURNAMENT_SETUP-FORM_LABEL-ENABLE_APP_CHECK_IN"
          explanation="TOURNAMENT_SETUP-FORM_EXPLANATION-ENABLE_APP_CHECK_IN"
        />
        <pel-text-field label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-BRAND_COLOR" formControlName="primaryColor" />
        <pel-text-field label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-LOCATION_ID" formControlName="locationId" />
        <pel-text-field label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-SERIES_ID" formControlName="seriesId" />
      </pel-form-area>
      <pel-form-area headline="TOURNAMENT_SETUP-FORM_HEADLINE-FAIR_PLAY_RATING">
        <pel-checkbox
          formControlName="fairPlayRating"
          label="TOURNAMENT_SETUP-FORM_LABEL-ENABLE_FAIR_PLAY_RATING"
          explanation="TOURNAMENT_SETUP-FORM_EXPLANATION-ENABLE_FAIR_PLAY_RATING"
        />
        <pel-text-field label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-FAIR_PLAY_WINNER_ID" formControlName="fairPlayWinnerId" />
        <pel-text-field label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-FAIR_PLAY_SPONSOR_IMAGE_DARK_MODE" formControlName="fairPlaySponsorImageDarkMode" />
        <pel-text-field label="TOURNAMENT_SETUP-TEXT_FIELD_PLACEHOLDER-FAIR_PLAY_SPONSOR_IMAGE_LIGHT_MODE" formControlName="fairPlaySponsorImageLightMode" />
      </pel-form-area>
    </form>
  `,
  styleUrl: '../setup-pages.scss',
})
export class ExpertComponent {
  readonly info = inject(NewTournamentForm).infoForm;
}
