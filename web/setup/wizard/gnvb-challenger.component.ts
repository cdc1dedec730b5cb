import { ChangeDetectionStrategy, Component, inject, type OnDestroy } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { ReactiveFormsModule } from '@angular/forms';
import { MatMenuModule } from '@angular/material/menu';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';
import { startWith, map } from 'rxjs';

import { ButtonComponent, IconComponent, LinkButtonDirective } from '../../kit/buttons';
import { MarkdownComponent } from '../../kit/dialogs';
import { CheckboxComponent, DatepickerComponent, FormAreaComponent, FormRowComponent, NumberSelectComponent, SelectComponent, TextFieldComponent, type SelectOption } from '../../kit/forms';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { ThemeImageComponent } from '../../kit/widgets/theme-image.component';
import { Logger } from '../../shell/logging';
import { TournamentOverflowMenuComponent } from '../../workspace/tournament/tournament-overflow-menu.component';
import { PreRegistrationFieldsComponent } from '../settings/pre-registration-fields.component';
import { injectTournaments } from '../setup-engine';
import { GnvbChallengerForm } from './gnvb-challenger-form.service';

/** The challenger wizard's settings page: name, date, tables, pre-registration and one or two disciplines. */
@Component({
  selector: 'app-gnvb-challenger',
  imports: [
    ButtonComponent, CheckboxComponent, DatepickerComponent, FormAreaComponent, FormRowComponent, HeaderActionsComponent, HeaderComponent, IconComponent,
    LinkButtonDirective, MarkdownComponent, MatMenuModule, NumberSelectComponent, PreRegistrationFieldsComponent, ReactiveFormsModule, SelectComponent, TextFieldComponent,
    ThemeImageComponent, TournamentOverflowMenuComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.Default,
  templateUrl: './gnvb-challenger.component.html',
  styleUrl: './gnvb-challenger.component.scss',
})
export class GnvbChallengerComponent implements OnDestroy {
  readonly form = inject(GnvbChallengerForm);
  private readonly tournaments = injectTournaments();
  private readonly router = inject(Router);
  private readonly log = Logger.get('GnvbChallengerSettingsComponent');

  readonly genders: SelectOption<string>[] = [
    { value: 'open', label: 'TOURNAMENT_SETUP-GNVB_GENDER-OPEN' },
    { value: 'women', label: 'TOURNAMENT_SETUP-GNVB_GENDER-WOMEN' },
    { value: 'men', label: 'TOURNAMENT_SETUP-GNVB_GENDER-MEN' },
    { value: 'mixed', label: 'TOURNAMENT_SETUP-GNVB_GENDER-MIXED' },
  ];
  readonly categories: SelectOption<string>[] = [
    { value: '-', label: 'TOURNAMENT_SETUP-GNVB_CATEGORY-NONE' },
    { value: 'junior', label: 'TOURNAMENT_SETUP-GNVB_CATEGORY-JUNIOR' },
    { value: 'senior', label: 'TOURNAMENT_SETUP-GNVB_CATEGORY-SENIORS' },
    { value: 'wheelchair', label: 'TOURNAMENT_SETUP-GNVB_CATEGORY-WHEELCHAIR' },
  ];
  readonly entryTypes: SelectOption<string>[] = [
    { value: 'byp', label: 'TOURNAMENT_SETUP-ENTRY_TYPE-BYP' },
    { value: 'single', label: 'TOURNAMENT_SETUP-ENTRY_TYPE-SINGLE' },
  ];
  readonly infoValid = toSignal(this.form.infoForm.statusChanges.pipe(startWith(null), map(() => this.form.infoForm.valid)), { initialValue: false });

  constructor() {
    this.form.init();
  }

  get planned(): boolean {
    return this.form.tournamentState() === 'planned';
  }

  cancel(): void {
    void this.router.navigateByUrl('/list');
  }

  async saveTournament(): Promise<void> {
    try {
      await this.form.save();
      await new Promise((resolve) => setTimeout(resolve, 100));
      if (this.planned) await this.router.navigateByUrl('/list');
      else await this.tournaments.navigate.toTournament();
    } catch (error) {
      this.log.error('Error saving tournament', error);
    }
  }

  async gotoAddParticipants(): Promise<void> {
    try {
      await this.form.gotoCheckIn();
    } catch (error) {
      this.log.error('Error preparing for check in', error);
    }
  }

  reset(): void {
    this.form.init();
  }

  showAllSettings(): void {
    void this.form.showAllSettings();
  }

  ngOnDestroy(): void {
    this.form.destroy();
  }
}
