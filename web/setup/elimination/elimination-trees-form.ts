import { FormArray, FormControl, FormGroup } from '@angular/forms';
import { Subject, Subscription } from 'rxjs';

import type { StageOptions, TeamSeedingMode, TournamentMode } from '../../modes/core';
import type { EntrySeedingMode, SeedSettings } from '../../management/seeding';
import type { Discipline } from '../../store/records/entities';
import { matchConfigurationsOf, matchSettingsControls, type EncounterValue } from '../match-settings/match-settings-form';
import { checkRanges, repairTreeRanges, splitPlaces, type RangeCheck } from './tree-ranges';

export type KoMode = Extract<TournamentMode, 'elimination' | 'double_elimination' | 'direct_playoffs' | 'lord_have_mercy'>;
export type PoulesSeeding = 'poules-principale' | 'poules-complementaire';

/** The value of one tree's form group. */
export interface TreeConfig {
  name: string;
  poulesSeeding?: PoulesSeeding;
  fromPlace: number;
  toPlace: number;
  thirdPlace: boolean;
  koMode: KoMode;
  createTeams: boolean;
  drawTeamSize: number;
  teamSeeding: TeamSeedingMode;
  hasMatchConfiguration: boolean;
  numEncounters: number;
  matchConfigurations: EncounterValue[];
}

/** An initial configuration of one discipline's trees, from a wizard or after poules. */
export interface EliminationPreset {
  trees: Partial<TreeConfig>[];
  mutable: boolean;
  mutableFields?: (keyof TreeConfig)[];
  immutableFields?: (keyof TreeConfig)[];
}

export type TreeGroup = FormGroup;

export interface EliminationTreesFormInit {
  discipline: Discipline;
  numEntries: number;
  singlePlayer: boolean;
  defaultOptions: StageOptions;
  /** The default names split from the translated list ("Profi,Amateur,…"). */
  knownTreeNames: string[];
  /** "Tree {index}" beyond the list, translated. */
  unknownTreeName: (index: number) => string;
  preset?: EliminationPreset;
}

/** The trees of one discipline's new elimination stage. */
export class EliminationTreesForm {
  readonly discipline: Discipline;
  readonly numEntries: number;
  readonly singlePlayer: boolean;
  readonly defaultOptions: StageOptions;
  readonly trees = new FormArray<TreeGroup>([]);
  readonly main = new FormGroup({ numberOfTrees: new FormControl(1, { nonNullable: true }), trees: this.trees });
  readonly updateTrigger$ = new Subject<void>();
  private readonly subscriptions = new Subscription();
  private readonly init: EliminationTreesFormInit;
  private repairing = false;

  constructor(init: EliminationTreesFormInit) {
    this.init = init;
    this.discipline = init.discipline;
    this.numEntries = init.numEntries;
    this.singlePlayer = init.singlePlayer;
    this.defaultOptions = init.defaultOptions;
    this.subscriptions.add(
      this.main.controls.numberOfTrees.valueChanges.subscribe((count) => {
        this.ensureCorrectNumTrees(count);
        this.updateTrigger$.next();
      }),
    );
    this.setInitialConfig(init.preset);
  }

  get numberOfTrees(): FormControl<number> {
    return this.main.controls.numberOfTrees;
  }

  setInitialConfig(preset: EliminationPreset | undefined): void {
    if (!preset) {
      this.numberOfTrees.setValue(1);
      return;
    }
    this.numberOfTrees.setValue(preset.trees.length, { emitEvent: false });
    for (const tree of preset.trees) {
      const group = this.createTreeConfig(this.trees.length);
      const { matchConfigurations, ...fields } = tree;
      group.patchValue(fields);
      (matchConfigurations ?? []).forEach((encounter, index) => (group.get('matchConfigurations') as FormArray).at(index)?.patchValue(encounter));
      this.trees.push(group);
    }
    if (preset.mutable) this.main.enable();
    else this.main.disable();
    for (const group of this.trees.controls) {
      for (const field of preset.mutableFields ?? []) group.get(field)?.enable();
      for (const field of preset.immutableFields ?? []) group.get(field)?.disable();
    }
  }

  /** Appends or drops trees; the places are split anew whenever the count changed. */
  ensureCorrectNumTrees(count: number): void {
    const before = this.trees.length;
    while (this.trees.length < count) this.trees.push(this.createTreeConfig(this.trees.length));
    while (this.trees.length > count) this.trees.removeAt(this.trees.length - 1);
    if (this.trees.length === before) return;
    splitPlaces(this.numEntries, this.trees.length).forEach((range, index) => this.trees.at(index).patchValue(range, { emitEvent: false }));
    this.trees.updateValueAndValidity();
  }

  private treeName(index: number): string {
    return this.init.knownTreeNames[index] ?? this.init.unknownTreeName(index + 1);
  }

  private get locked(): boolean {
    return this.main.disabled;
  }

  createTreeConfig(index: number): TreeGroup {
    const options = this.defaultOptions;
    const group = new FormGroup({
      name: new FormControl(this.treeName(index), { nonNullable: true }),
      poulesSeeding: new FormControl<PoulesSeeding | undefined>(undefined),
      fromPlace: new FormControl(1, { nonNullable: true }),
      toPlace: new FormControl(2, { nonNullable: true }),
      thirdPlace: new FormControl(false, { nonNullable: true }),
      koMode: new FormControl<KoMode>('elimination', { nonNullable: true }),
      createTeams: new FormControl(false, { nonNullable: true }),
      drawTeamSize: new FormControl(Math.min(3, Math.max(2, options.numPlayersPerTeam)), { nonNullable: true }),
      teamSeeding: new FormControl<TeamSeedingMode>({ value: 'firstWithLast', disabled: true }, { nonNullable: true }),
      ...matchSettingsControls(options),
    });
    const setEnabled = (name: string, enabled: boolean) => {
      const target = group.get(name)!;
      if (enabled && !this.locked) target.enable({ emitEvent: false });
      if (!enabled) target.disable({ emitEvent: false });
    };
    this.subscriptions.add(
      group.controls.koMode.valueChanges.subscribe((mode) => {
        setEnabled('thirdPlace', mode !== 'double_elimination' && mode !== 'direct_playoffs');
        if (mode === 'lord_have_mercy') {
          group.controls.createTeams.setValue(true);
          setEnabled('createTeams', false);
        } else setEnabled('createTeams', true);
      }),
    );
    this.subscriptions.add(group.controls.createTeams.valueChanges.subscribe((on) => setEnabled('teamSeeding', on)));
    this.subscriptions.add(group.controls.toPlace.valueChanges.subscribe(() => this.checkTreeRanges()));
    this.subscriptions.add(group.valueChanges.subscribe(() => this.updateTrigger$.next()));
    return group;
  }

  /** Repairs the ranges after an edit; they never reach past the last entry. */
  checkTreeRanges(): void {
    if (this.repairing) return;
    this.repairing = true;
    const current = this.trees.controls.map((group) => group.getRawValue() as TreeConfig);
    repairTreeRanges(current, this.numEntries).forEach((range, index) => {
      const group = this.trees.at(index);
      if (current[index]!.fromPlace !== range.fromPlace || current[index]!.toPlace !== range.toPlace) group.patchValue(range);
    });
    this.repairing = false;
  }

  /** Poule-seeded trees take no place range; the empty trees are still named by their position among all trees. */
  rangeCheck(): RangeCheck {
    const ranged = this.treeValues().flatMap((tree, index) => (tree.poulesSeeding ? [] : [{ tree, index }]));
    const check = checkRanges(ranged.map(({ tree }) => tree), this.numEntries);
    return { ...check, emptyTrees: check.emptyTrees.map((at) => ranged[at]!.index) };
  }

  treeValues(): TreeConfig[] {
    return this.trees.controls.map((group) => group.getRawValue() as TreeConfig);
  }

  teamSize(tree: TreeConfig): number {
    if (tree.koMode === 'lord_have_mercy') return 2;
    if (!this.singlePlayer || !tree.createTeams) return this.defaultOptions.numPlayersPerTeam;
    return tree.drawTeamSize;
  }

  generateOptions(tree: TreeConfig): StageOptions {
    const options = this.defaultOptions;
    return {
      pointsForWin: options.pointsForWin,
      pointsForDraw: options.pointsForDraw,
      courtsPerMatch: options.courtsPerMatch,
      maxLostMatches: options.maxLostMatches,
      closeMatchDifference: options.closeMatchDifference,
      closeMatchPointsWin: options.closeMatchPointsWin,
      closeMatchPointsLoose: options.closeMatchPointsLoose,
      byeRating: false,
      useCloseMatchRating: false,
      preventByes: false,
      preDrawMatches: false,
      numPlayersPerTeam: this.teamSize(tree),
      hasMatchConfiguration: tree.hasMatchConfiguration,
      matchConfigurations: matchConfigurationsOf(tree.matchConfigurations),
      eliminationThirdPlace: tree.thirdPlace,
      // The tree's places follow its range: a complémentaire for 9 to 16 places its winner ninth.
      firstPlace: tree.fromPlace,
    } as StageOptions;
  }

  getEliminationMode(tree: TreeConfig): KoMode {
    return tree.koMode;
  }

  generateStageTransitionGroups(): SeedSettings[] {
    return this.treeValues().map((tree) => {
      const entrySeedingMode: EntrySeedingMode = tree.poulesSeeding ?? (tree.koMode === 'direct_playoffs' ? 'directPlayoffs' : 'elimination');
      const settings: SeedSettings = {
        name: tree.name,
        mode: tree.koMode,
        createTeams: tree.koMode === 'lord_have_mercy' ? true : tree.createTeams,
        teamSeedingMode: tree.teamSeeding,
        entrySeedingMode,
        options: this.generateOptions(tree),
        source: { disciplineId: this.discipline._id },
      };
      if (!tree.poulesSeeding) Object.assign(settings, { fromPlace: tree.fromPlace, toPlace: tree.toPlace });
      return settings;
    });
  }

  destroy(): void {
    this.subscriptions.unsubscribe();
  }
}
