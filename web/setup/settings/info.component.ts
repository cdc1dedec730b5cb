import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { ReactiveFormsModule } from '@angular/forms';
import { ActivatedRoute, Router } from '@angular/router';
import { map, startWith } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { CheckboxComponent, DatepickerComponent, FormAreaComponent, FormRowComponent, NumberSelectComponent, TextFieldComponent } from '../../kit/forms';
import { InfoBoxComponent } from '../info-box.component';
import { NewTournamentForm } from './new-tournament-form.service';
import { PreRegistrationFieldsComponent } from './pre-registration-fields.component';

/** The "Info" tab: name, date, courts, entry fee, pre-registration and the multi-discipline switch. */
@Component({
  selector: 'app-info',
  imports: [
    ButtonComponent, CheckboxComponent, DatepickerComponent, FormAreaComponent, FormRowComponent, InfoBoxComponent, NumberSelectComponent,
    PreRegistrationFieldsComponent, ReactiveFormsModule, TextFieldComponent,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './info.component.html',
  styleUrl: '../setup-pages.scss',
})
export class InfoComponent {
  private readonly router = inject(Router);
  private readonly route = inject(ActivatedRoute);
  readonly form = inject(NewTournamentForm);
  readonly info = this.form.infoForm;
  readonly disciplineCount = toSignal(this.form.disciplines.valueChanges.pipe(startWith(null), map(() => this.form.disciplines.length)), {
    initialValue: this.form.disciplines.length,
  });

  gotoSettings(): void {
    void this.router.navigate(['../settings'], { relativeTo: this.route });
  }
}
