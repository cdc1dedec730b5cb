import { ChangeDetectionStrategy, Component, computed, effect, inject, input, output, untracked } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { DestroyRef } from '@angular/core';
import { FormControl, ReactiveFormsModule, type FormArray, type FormGroup } from '@angular/forms';
import { MatMenuModule } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';
import { merge, Subscription } from 'rxjs';

import { CircleModeIconComponent } from '../../kit/atoms/circle-mode-icon.component';
import { ButtonBarComponent, ButtonComponent, IconButtonComponent } from '../../kit/buttons';
import {
  CheckboxComponent,
  FormAreaComponent,
  FormRowComponent,
  NumberSelectComponent,
  RadioGroupComponent,
  TextFieldComponent,
  type RadioOption,
} from '../../kit/forms';
import { ColorCircleComponent, ColorSelectorComponent, type PaletteColor } from '../../kit/palette';
import { getTournamentModeConfig } from '../../modes/registry';
import { AppConfigService } from '../../shell/config';
import { categoriesOf, control, encountersOf, type DisciplineForm } from '../settings/discipline-form';
import { entryTypeOptionValue, type EntryTypeOption } from '../settings/entry-type-options';
import { EncounterListComponent } from '../match-settings/encounter-list.component';
import { setsLabelHook } from '../match-settings/match-settings-form';

type ByeChoice = 'none' | 'rating' | 'prevent';

interface SuperMeleeChoice {
  name: string;
  players: number;
}

const SUPER_MELEE: SuperMeleeChoice[] = [
  { name: 'TOURNAMENT_SETUP-FORM_LABEL-DOUBLES_SUPER_MELEE', players: 2 },
  { name: 'TOURNAMENT_SETUP-FORM_LABEL-TRIPLES_SUPER_MELEE', players: 3 },
];

/** The options of one discipline once its mode is chosen; every block follows the mode's abilities. */
@Component({
  selector: 'app-discipline-options',
  imports: [
    ButtonBarComponent, ButtonComponent, CheckboxComponent, CircleModeIconComponent, EncounterListComponent, ColorCircleComponent, ColorSelectorComponent,
    FormAreaComponent, FormRowComponent, IconButtonComponent, MatMenuModule, NumberSelectComponent, RadioGroupComponent,
    ReactiveFormsModule, TextFieldComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.Default,
  templateUrl: './discipline-options.component.html',
  styleUrl: '../setup-pages.scss',
})
export class DisciplineOptionsComponent {
  readonly form = input.required<DisciplineForm>();
  readonly entryTypeOptions = input.required<EntryTypeOption[]>();
  readonly multiDiscipline = input.required<boolean>();
  readonly removeEnabled = input.required<boolean>();
  readonly supportsPreDrawMatches = input.required<boolean>();
  readonly supportsPairingStyle = input.required<boolean>();
  readonly supportsByeRating = input.required<boolean>();
  readonly supportsRandomizeEntries = input.required<boolean>();
  readonly supportsTriples = input.required<boolean>();
  readonly supportsPreventByes = input.required<boolean>();
  readonly preRegistrationEnabled = input.required<boolean>();
  readonly removeClicked = output<void>();
  readonly changeModeClicked = output<void>();

  readonly flags = inject(AppConfigService).getFeatureFlags();
  readonly entryTypeSelectionControl = new FormControl<string>('single', { nonNullable: true });
  readonly byeSelectionControl = new FormControl<ByeChoice>('none', { nonNullable: true });
  readonly superMelee = SUPER_MELEE;
  readonly setsLabelHook = (value: number) => String(setsLabelHook(value));

  readonly goalsOptions: RadioOption<boolean>[] = [
    { value: true, label: 'TOURNAMENT_SETUP-FORM_LABEL-QUICK_ENTRY', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-QUICK_ENTRY' },
    { value: false, label: 'TOURNAMENT_SETUP-FORM_LABEL-GOALS', additionalElement: true },
  ];
  readonly pairingOptions: RadioOption<string>[] = [
    { value: 'monrad', label: 'TOURNAMENT_SETUP-FORM_LABEL-PAIRING_STYLE_MONRAD', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-PAIRING_STYLE_MONRAD' },
    { value: 'dutch', label: 'TOURNAMENT_SETUP-FORM_LABEL-PAIRING_STYLE_DUTCH', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-PAIRING_STYLE_DUTCH' },
  ];
  readonly byeOptions: RadioOption<ByeChoice>[] = [
    { value: 'none', label: 'TOURNAMENT_SETUP-FORM_LABEL-NO_BYE_RATING' },
    { value: 'rating', label: 'TOURNAMENT_SETUP-FORM_LABEL-BYE_RATING' },
    { value: 'prevent', label: 'TOURNAMENT_SETUP-FORM_LABEL-PREVENT_BYES', explanation: 'TOURNAMENT_SETUP-FORM_EXPLANATION-PREVENT_BYES' },
  ];
  readonly entryTypeRadioOptions = computed<RadioOption<string>[]>(() =>
    this.entryTypeOptions().map((option) => ({ value: entryTypeOptionValue(option), label: option.label, explanation: option.explanation })),
  );

  private bindings = new Subscription();

  constructor() {
    effect(() => {
      const form = this.form();
      this.entryTypeOptions();
      untracked(() => this.bind(form));
    });
    this.entryTypeSelectionControl.valueChanges.pipe(takeUntilDestroyed()).subscribe((value) => this.chooseEntryType(value));
    this.byeSelectionControl.valueChanges.pipe(takeUntilDestroyed()).subscribe((choice) => {
      const form = this.form();
      control(form, 'byeRating').setValue(choice === 'rating');
      control(form, 'preventByes').setValue(choice === 'prevent');
      control(form, 'byeRating').markAsDirty();
      control(form, 'preventByes').markAsDirty();
    });
    inject(DestroyRef).onDestroy(() => this.bindings.unsubscribe());
  }

  get mode(): string {
    return control(this.form(), 'mode').value;
  }
  get encounters(): FormArray<FormGroup> {
    return encountersOf(this.form());
  }
  get firstEncounter(): FormGroup {
    return this.encounters.at(0);
  }
  get categories(): FormArray<FormGroup> {
    return categoriesOf(this.form());
  }
  bucketsOf(category: FormGroup): FormArray<FormGroup> {
    return category.get('buckets') as FormArray<FormGroup>;
  }
  get supportsThirdPlace(): boolean {
    return !!this.mode && getTournamentModeConfig(this.mode).extraThirdPlaceMatch === true;
  }
  get selectedSuperMeleeValue(): SuperMeleeChoice {
    return SUPER_MELEE.find((choice) => choice.players === control(this.form(), 'numPlayersPerTeam').value) ?? SUPER_MELEE[0]!;
  }
  get closeMatchRating(): boolean {
    return !!control(this.form(), 'useCloseMatchRating').value;
  }
  get preDraw(): boolean {
    return control(this.form(), 'numRoundsPlanned').enabled;
  }

  /** The on-screen choices mirror the form, never the other way round. */
  private bind(form: DisciplineForm): void {
    this.bindings.unsubscribe();
    this.bindings = new Subscription();
    const entryType = control(form, 'entryType');
    const showEntryType = () => {
      const size = control(form, 'numPlayersPerTeam').value;
      const options = this.entryTypeOptions();
      const exact = options.find((o) => o.value === entryType.value && (o.numPlayersPerTeam ?? size) === size);
      const byType = options.find((o) => o.value === entryType.value);
      const option = exact ?? byType;
      this.entryTypeSelectionControl.setValue(option ? entryTypeOptionValue(option) : entryType.value, { emitEvent: false });
      if (entryType.disabled) this.entryTypeSelectionControl.disable({ emitEvent: false });
      else this.entryTypeSelectionControl.enable({ emitEvent: false });
    };
    this.bindings.add(merge(entryType.valueChanges, entryType.statusChanges, control(form, 'numPlayersPerTeam').valueChanges).subscribe(showEntryType));
    showEntryType();
    const bye: ByeChoice = control(form, 'preventByes').value ? 'prevent' : control(form, 'byeRating').value ? 'rating' : 'none';
    this.byeSelectionControl.setValue(bye, { emitEvent: false });
  }

  private chooseEntryType(value: string): void {
    const option = this.entryTypeOptions().find((o) => entryTypeOptionValue(o) === value);
    if (!option) return;
    const form = this.form();
    if (option.numPlayersPerTeam) {
      control(form, 'numPlayersPerTeam').setValue(option.numPlayersPerTeam);
      control(form, 'numPlayersPerTeam').markAsDirty();
    }
    const entryType = control(form, 'entryType');
    entryType.setValue(option.value);
    entryType.markAsDirty();
    entryType.markAsTouched();
  }

  changeTripleDYP(choice: SuperMeleeChoice): void {
    const size = control(this.form(), 'numPlayersPerTeam');
    size.setValue(choice.players);
    size.markAsDirty();
  }

  clearOnClick(name: string): void {
    const target = control(this.form(), name);
    if (target.pristine) target.setValue('');
  }

  pickColor(bucket: FormGroup, color: PaletteColor): void {
    const target = control(bucket, 'color');
    target.setValue(color);
    target.markAsDirty();
  }
}
