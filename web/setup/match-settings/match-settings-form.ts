import { FormArray, FormControl, FormGroup } from '@angular/forms';
import { startWith, Subscription } from 'rxjs';

import type { MatchConfiguration, StageOptions } from '../../modes/core';
import { encounterGroup, type EncounterGroup } from '../settings/discipline-form';

/** The editable match settings of a new stage or tree. */
export type MatchSettingsForm = FormGroup<{
  hasMatchConfiguration: FormControl<boolean>;
  numEncounters: FormControl<number>;
  matchConfigurations: FormArray<EncounterGroup>;
}>;

export type EncounterValue = Pick<MatchConfiguration, 'name' | 'quickEntry' | 'numPoints' | 'numSets' | 'draw'>;

/** The source stage's encounters, draws off: a knock-out or poule match is always decided. */
export function matchSettingsControls(options: Pick<StageOptions, 'hasMatchConfiguration' | 'matchConfigurations'>) {
  return {
    hasMatchConfiguration: new FormControl(!!options.hasMatchConfiguration, { nonNullable: true }),
    numEncounters: new FormControl(options.matchConfigurations.length, { nonNullable: true }),
    matchConfigurations: new FormArray(options.matchConfigurations.map((encounter) => encounterGroup({ ...encounter, draw: false }))),
  };
}

export function createMatchSettingsForm(options: Pick<StageOptions, 'hasMatchConfiguration' | 'matchConfigurations'>): MatchSettingsForm {
  return new FormGroup(matchSettingsControls(options));
}

/** A sets select stores sets to win and names the length of the match: 2 → Best of 3. */
export function setsLabelHook(value: number): number {
  return value < 2 ? value : 2 * value - 1;
}

/** Quick entry takes no points: the control is locked while it is on, its value kept. */
export function ensurePointsDisabled(encounter: EncounterGroup): Subscription {
  const quickEntry = encounter.get('quickEntry')!;
  const points = encounter.get('numPoints')!;
  return quickEntry.valueChanges.pipe(startWith(quickEntry.value)).subscribe((on) => {
    if (on) points.disable({ emitEvent: false });
    else points.enable({ emitEvent: false });
  });
}

/** Encounters like the first one are added (named by position) or dropped from the end. */
export function ensureEncounterCount(encounters: FormArray<EncounterGroup>, count: number): EncounterGroup[] {
  const added: EncounterGroup[] = [];
  while (encounters.length < count) {
    const first = encounters.at(0)!.getRawValue() as EncounterValue;
    const encounter = encounterGroup({ ...first, name: `Encounter ${encounters.length + 1}` });
    encounters.push(encounter);
    added.push(encounter);
  }
  while (encounters.length > count) encounters.removeAt(encounters.length - 1);
  return added;
}

/**
 * The match configurations a knock-out or poule stage is written with: a set always needs a lead of
 * two, whatever the source stage used. Encounters hidden by the multiple-encounters switch are written
 * too; the stage plays them only while its switch is on.
 */
export function matchConfigurationsOf(encounters: readonly EncounterValue[]): MatchConfiguration[] {
  return encounters.map((encounter) => ({
    name: encounter.name,
    draw: encounter.draw,
    numPoints: encounter.numPoints,
    numSets: encounter.numSets,
    quickEntry: encounter.quickEntry,
    twoAhead: true,
  }));
}
