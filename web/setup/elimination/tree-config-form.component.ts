import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, inject, input, untracked } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, ReactiveFormsModule, type FormGroup } from '@angular/forms';
import { TranslatePipe } from '@ngx-translate/core';
import { merge, startWith, Subscription } from 'rxjs';

import { CheckboxComponent, FormRowComponent, NumberSelectComponent, RadioGroupComponent, SelectComponent, TextFieldComponent, type RadioOption, type SelectOption } from '../../kit/forms';
import { AppConfigService } from '../../shell/config';
import { MatchSettingsSummaryComponent } from '../match-settings/match-settings-summary.component';
import type { MatchSettingsForm } from '../match-settings/match-settings-form';
import type { KoMode } from './elimination-trees-form';

const KO_MODES: (SelectOption<KoMode> & { singlePlayerOnly?: boolean })[] = [
  { value: 'elimination', label: 'TOURNAMENT_SETUP-SELECT_OPTION-KO_MODE_TITLE_SINGLE', description: 'TOURNAMENT_SETUP-SELECT_OPTION-KO_MODE_DESC_SINGLE' },
  { value: 'double_elimination', label: 'TOURNAMENT_SETUP-FORM_LABEL-DOUBLE_ELIMINATION', description: 'TOURNAMENT_SETUP-SELECT_OPTION-KO_MODE_DESC_DOUBLE' },
  { value: 'direct_playoffs', label: 'TOURNAMENT_SETUP-FORM_LABEL-DIRECT_PLAYOFFS', description: 'TOURNAMENT_SETUP-SELECT_OPTION-KO_MODE_DESC_DIRECT' },
  { value: 'lord_have_mercy', label: 'TOURNAMENT_SETUP-SELECT_OPTION-KO_MODE_TITLE_LHM', description: 'TOURNAMENT_SETUP-SELECT_OPTION-KO_MODE_DESC_LHM', singlePlayerOnly: true },
];

const TEAM_SEEDING: SelectOption<string>[] = [
  { value: 'firstWithLast', label: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_TITLE_FIRST_WITH_LAST', description: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_DESC_FIRST_WITH_LAST' },
  { value: 'firstWithMiddle', label: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_TITLE_FIRST_WITH_MIDDLE', description: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_DESC_FIRST_WITH_MIDDLE' },
  { value: 'firstWithSecond', label: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_TITLE_FIRST_WITH_SECOND', description: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_DESC_FIRST_WITH_SECOND' },
  { value: 'firstHalfWithRandom', label: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_TITLE_FIRST_HALF_WITH_RANDOM', description: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_DESC_FIRST_HALF_WITH_RANDOM' },
  { value: 'random', label: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_TITLE_RANDOM', description: 'TOURNAMENT_SETUP-SELECT_OPTION-TEAM_SEEDING_DESC_RANDOM' },
];

/** One tree: its name, places, mode, team building, third place and match settings. */
@Component({
  selector: 'app-tree-config-form',
  imports: [
    CheckboxComponent, FormRowComponent, MatchSettingsSummaryComponent, NumberSelectComponent, RadioGroupComponent, ReactiveFormsModule, SelectComponent,
    TextFieldComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.Default,
  templateUrl: './tree-config-form.component.html',
  styles: `
    :host { display: block; padding: 16px 0; border-top: 1px solid var(--foreground-fg-lines); }
    .placing { display: flex; align-items: center; gap: 12px; }
  `,
})
export class TreeConfigFormComponent {
  readonly form = input.required<FormGroup>();
  readonly numEntries = input.required<number>();
  readonly singlePlayer = input.required<boolean>();

  readonly supportsTriples = inject(AppConfigService).getFeatureFlags().supportsTriplesEntryType === true;
  readonly koModeOptions = computed(() => KO_MODES.filter((option) => !option.singlePlayerOnly || this.singlePlayer()));
  readonly teamSeedingOptions = TEAM_SEEDING;
  readonly teamUpOptions: RadioOption<boolean>[] = [
    { value: false, label: 'TOURNAMENT_SETUP-FORM_LABEL-SINGLE_PLAYER_ELIMINATION' },
    { value: true, label: 'TOURNAMENT_SETUP-FORM_LABEL-TEAM_ELIMINATION', additionalElement: true },
  ];
  readonly teamUpSizeOptions: RadioOption<number>[] = [
    { value: 0, label: 'TOURNAMENT_SETUP-FORM_LABEL-SINGLE_PLAYER_ELIMINATION' },
    { value: 2, label: 'TOURNAMENT_SETUP-FORM_LABEL-DOUBLES_ELIMINATION' },
    { value: 3, label: 'TOURNAMENT_SETUP-FORM_LABEL-TRIPLES_ELIMINATION' },
  ];
  readonly teamUpSizeControl = new FormControl(0, { nonNullable: true });
  private wiring = new Subscription();

  constructor() {
    effect(() => {
      const form = this.form();
      untracked(() => this.wire(form));
    });
    this.teamUpSizeControl.valueChanges.pipe(takeUntilDestroyed()).subscribe((size) => {
      const form = this.form();
      if (size > 0) form.get('drawTeamSize')!.setValue(size);
      form.get('createTeams')!.setValue(size > 0);
    });
    inject(DestroyRef).onDestroy(() => this.wiring.unsubscribe());
  }

  get matchSettings(): MatchSettingsForm {
    return this.form() as unknown as MatchSettingsForm;
  }

  value(name: string): unknown {
    return this.form().get(name)!.value;
  }

  /** The size choice mirrors team building and follows its lock. */
  private wire(form: FormGroup): void {
    this.wiring.unsubscribe();
    const createTeams = form.get('createTeams')!;
    const size = form.get('drawTeamSize')!;
    this.wiring = merge(createTeams.valueChanges, size.valueChanges, createTeams.statusChanges)
      .pipe(startWith(null))
      .subscribe(() => {
        this.teamUpSizeControl.setValue(createTeams.value ? size.value : 0, { emitEvent: false });
        if (createTeams.disabled) this.teamUpSizeControl.disable({ emitEvent: false });
        else this.teamUpSizeControl.enable({ emitEvent: false });
      });
  }
}
