import { FormArray, FormControl, FormGroup, Validators, type AbstractControl } from '@angular/forms';
import { combineLatest, startWith, Subscription, type Observable } from 'rxjs';

import { bucketColorAt } from '../../kit/palette/palette-color';
import type { BucketCategory, DisciplineEntryType, MatchConfiguration, StageOptions } from '../../modes/core';
import { getTournamentModeConfig } from '../../modes/registry';
import type { EntryId, Stage } from '../../store/records/entities';

/** The editable settings of one discipline and of its latest stage. */
export type DisciplineForm = FormGroup;
export type EncounterGroup = FormGroup;

export interface DisciplineFormInit {
  _id?: string;
  stageId?: string;
  name: string;
  shortName: string;
  entryType?: DisciplineEntryType;
  preRegistrationLimit?: number;
  mode?: string;
  options: StageOptions;
  /** Names the encounters beyond the stored ones: "Encounter {num}" in the language in use. */
  encounterName: (num: number) => string;
}

const OPTION_FIELDS = [
  'pointsForWin', 'pointsForDraw', 'maxLostMatches', 'useCloseMatchRating', 'closeMatchDifference', 'closeMatchPointsWin',
  'closeMatchPointsLoose', 'byeRating', 'preventByes', 'hasMatchConfiguration', 'preDrawMatches', 'numRoundsPlanned',
  'numPlayersPerTeam', 'courtsPerMatch', 'eliminationThirdPlace',
] as const;

export function encounterGroup(encounter: Pick<MatchConfiguration, 'name' | 'quickEntry' | 'numPoints' | 'numSets' | 'draw'>): EncounterGroup {
  return new FormGroup({
    name: new FormControl(encounter.name),
    quickEntry: new FormControl(encounter.quickEntry),
    numPoints: new FormControl(encounter.numPoints),
    numSets: new FormControl(encounter.numSets),
    draw: new FormControl(encounter.draw),
  });
}

function categoryGroup(category: BucketCategory): FormGroup {
  return new FormGroup({
    categoryId: new FormControl(category.categoryId, Validators.required),
    buckets: new FormArray(
      category.buckets.map(
        (bucket) =>
          new FormGroup({
            bucketId: new FormControl(bucket.bucketId ?? '', Validators.required),
            name: new FormControl(bucket.name ?? '', Validators.required),
            code: new FormControl(bucket.code ?? '', Validators.required),
            color: new FormControl(bucket.color ?? '', Validators.required),
          }),
      ),
    ),
  });
}

export function createDisciplineForm(init: DisciplineFormInit): DisciplineForm {
  const options = init.options;
  const controls: Record<string, AbstractControl> = {
    _id: new FormControl(init._id),
    stageId: new FormControl(init.stageId),
    name: new FormControl(init.name ?? '', Validators.required),
    shortName: new FormControl(init.shortName ?? '', Validators.required),
    entryType: new FormControl(init.entryType ?? 'single', Validators.required),
    mode: new FormControl(init.mode, Validators.required),
    numEncounters: new FormControl(options.matchConfigurations.length),
    pairingStyle: new FormControl(options.pairingStyle ?? 'monrad'),
    randomizeEntries: new FormControl(options.randomizeEntries ?? true),
    matchConfigurations: new FormArray(
      options.matchConfigurations.map((encounter, index) => encounterGroup({ ...encounter, name: encounter.name || init.encounterName(index + 1) })),
    ),
    preRegistrationLimit: new FormControl(init.preRegistrationLimit),
    bucketCategories: new FormArray((options.bucketCategories ?? []).map(categoryGroup)),
  };
  for (const field of OPTION_FIELDS) controls[field] = new FormControl(options[field]);
  return new FormGroup(controls);
}

/** The controls a stage option is built from, where they are not the one control of its own name. */
const OPTION_SOURCES: Partial<Record<keyof StageOptions, readonly string[]>> = {
  matchConfigurations: ['matchConfigurations', 'numEncounters', 'hasMatchConfiguration'],
  useCloseMatchRating: ['useCloseMatchRating', 'matchConfigurations'],
  numRoundsPlanned: ['numRoundsPlanned', 'preDrawMatches'],
};

/** The options among `options` that the organiser changed in the form: those built from a dirty control. */
export function changedStageOptions(form: DisciplineForm, options: StageOptions): Partial<StageOptions> {
  const changed = (key: string) => (OPTION_SOURCES[key as keyof StageOptions] ?? [key]).some((name) => form.get(name)?.dirty);
  return Object.fromEntries(Object.entries(options).filter(([key]) => changed(key))) as Partial<StageOptions>;
}

export const encountersOf = (form: DisciplineForm) => form.get('matchConfigurations') as FormArray<EncounterGroup>;
export const categoriesOf = (form: DisciplineForm) => form.get('bucketCategories') as FormArray<FormGroup>;
export const control = (form: AbstractControl, name: string) => form.get(name) as FormControl;

function setEnabled(target: AbstractControl | null, enabled: boolean): void {
  if (!target) return;
  if (enabled && target.disabled) target.enable({ emitEvent: false });
  if (!enabled && target.enabled) target.disable({ emitEvent: false });
  target.updateValueAndValidity({ onlySelf: false });
}

/** A mode without draws: every encounter's draw is off and locked. */
export function checkDrawDisabledStatus(mode: string, form: DisciplineForm): void {
  const allowed = !!getTournamentModeConfig(mode).drawAllowed;
  for (const encounter of encountersOf(form).controls) {
    if (!allowed) control(encounter, 'draw').setValue(false);
    setEnabled(encounter.get('draw'), allowed);
  }
}

export function checkByeRatingEnabledStatus(mode: string, form: DisciplineForm): void {
  const supported = !!getTournamentModeConfig(mode).supportsByeRating;
  if (!supported) control(form, 'byeRating').setValue(false);
  setEnabled(form.get('byeRating'), supported);
}

/** Pre-drawn matches need a planned number of rounds. */
export function checkNumRoundsPlannedStatus(form: DisciplineForm): void {
  const rounds = control(form, 'numRoundsPlanned');
  if (control(form, 'preDrawMatches').value) {
    rounds.setValidators(Validators.required);
    setEnabled(rounds, true);
    if (!rounds.value) rounds.setValue(5);
  } else {
    rounds.clearValidators();
    setEnabled(rounds, false);
  }
}

/** The mode's bucket categories; buckets already present keep what the organiser gave them. */
export function updateBucketCategories(mode: string, form: DisciplineForm): void {
  const wanted = getTournamentModeConfig(mode).bucketCategories ?? [];
  const categories = categoriesOf(form);
  for (let i = categories.length - 1; i >= 0; i--) {
    if (!wanted.some((c) => c.categoryId === categories.at(i).value.categoryId)) categories.removeAt(i);
  }
  for (const category of wanted) {
    let group = categories.controls.find((c) => c.value.categoryId === category.categoryId);
    if (!group) {
      group = categoryGroup({ categoryId: category.categoryId, buckets: [] });
      categories.push(group);
    }
    const buckets = group.get('buckets') as FormArray<FormGroup>;
    for (let i = buckets.length - 1; i >= 0; i--) {
      if (!category.buckets.some((b) => b.bucketId === buckets.at(i).value.bucketId)) buckets.removeAt(i);
    }
    category.buckets.forEach((bucket, position) => {
      if (buckets.controls.some((b) => b.value.bucketId === bucket.bucketId)) return;
      const letter = String.fromCharCode(65 + position);
      buckets.push(
        new FormGroup({
          bucketId: new FormControl(bucket.bucketId ?? '', Validators.required),
          name: new FormControl(`Bucket ${letter}`, Validators.required),
          code: new FormControl(letter, Validators.required),
          color: new FormControl<string>(bucketColorAt(position), Validators.required),
        }),
      );
    });
  }
}

/** Adds encounters like the first one, or drops them from the end, until there are `count`. */
export function ensureCorrectNumEncounters(form: DisciplineForm, count: number, encounterName: (num: number) => string): void {
  const encounters = encountersOf(form);
  while (encounters.length < count) {
    const first = encounters.at(0)?.getRawValue() ?? { quickEntry: false, numPoints: 7, numSets: 1, draw: false };
    encounters.push(encounterGroup({ ...first, name: encounterName(encounters.length + 1) }));
  }
  while (encounters.length > count) encounters.removeAt(encounters.length - 1);
}

export function applyModeRules(mode: string, form: DisciplineForm): void {
  checkDrawDisabledStatus(mode, form);
  checkByeRatingEnabledStatus(mode, form);
  updateBucketCategories(mode, form);
}

/** Players per team for an entry type. */
export function teamSizeFor(entryType: string | null | undefined, current: number | null | undefined, triplesEnabled: boolean): number {
  switch (entryType) {
    case 'dyp':
      return 2;
    case 'byp':
      return current === 2 ? 2 : triplesEnabled ? 3 : 2;
    case 'monster_dyp':
      return Math.max(current ?? 0, 2);
    default:
      return 1;
  }
}

/** What the lock rule follows of a stored discipline. */
export interface DisciplineUsage {
  entries$: Observable<EntryId[]>;
  preRegistrations$: Observable<EntryId[]>;
  stages$: Observable<Stage[]>;
}

export interface RuleContext {
  triplesEnabled: boolean;
  encounterName: (num: number) => string;
  /** Only for stored disciplines. */
  usage?: DisciplineUsage;
}

/** The rules that keep one discipline's controls consistent; they end with the returned subscription. */
export function attachDisciplineRules(form: DisciplineForm, context: RuleContext): Subscription {
  const subscriptions = new Subscription();
  const first = () => encountersOf(form).at(0);
  const quickEntry = first()?.get('quickEntry');
  if (quickEntry) {
    subscriptions.add(
      quickEntry.valueChanges.pipe(startWith(quickEntry.value)).subscribe((on) => {
        for (const target of [first()?.get('numPoints'), ...['useCloseMatchRating', 'closeMatchDifference', 'closeMatchPointsWin', 'closeMatchPointsLoose'].map((n) => form.get(n))])
          setEnabled(target ?? null, !on);
      }),
    );
    subscriptions.add(first()!.get('draw')!.valueChanges.subscribe((on) => setEnabled(form.get('pointsForDraw'), !!on)));
  }
  subscriptions.add(
    control(form, 'numEncounters').valueChanges.subscribe((count: number) => ensureCorrectNumEncounters(form, count, context.encounterName)),
  );
  subscriptions.add(
    control(form, 'mode').valueChanges.subscribe((mode: string | null) => {
      if (!mode) return;
      applyModeRules(mode, form);
      const supported = getTournamentModeConfig(mode).supportedEntryTypes;
      const entryType = control(form, 'entryType');
      if (!supported.includes(entryType.value)) entryType.setValue(supported[0]);
    }),
  );
  subscriptions.add(control(form, 'preDrawMatches').valueChanges.subscribe(() => checkNumRoundsPlannedStatus(form)));
  const entryType = control(form, 'entryType');
  subscriptions.add(
    entryType.valueChanges.pipe(startWith(entryType.value)).subscribe((type: string) => {
      const size = control(form, 'numPlayersPerTeam');
      size.setValue(teamSizeFor(type, size.value, context.triplesEnabled));
    }),
  );
  if (context.usage) {
    const { entries$, preRegistrations$, stages$ } = context.usage;
    subscriptions.add(
      combineLatest([entries$, preRegistrations$, stages$]).subscribe(([entries, preRegistrations, stages]) => {
        const planned = stages.some((stage) => stage.state === 'planned');
        const locked = !planned || entries.length > 0 || preRegistrations.length > 0;
        setEnabled(form.get('entryType'), !locked);
        setEnabled(form.get('mode'), !locked);
        for (const name of ['numEncounters', 'hasMatchConfiguration', 'randomizeEntries']) setEnabled(form.get(name), planned);
      }),
    );
  }
  return subscriptions;
}
