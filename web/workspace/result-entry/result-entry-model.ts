import {
  encounterSetStatus,
  impossibleScore,
  isCompleteResult,
  MORE_SETS_NEEDED,
  padEncounters,
  pointsFromEncounters,
  TOO_MANY_SETS,
  type ImpossibleScore,
  type ResultPoints,
} from '../../management/evaluation';
import { playedConfigurations, type MatchConfiguration, type StageOptions } from '../../modes/core';
import type { MatchState, SetScore } from '../../store/records/entities';
import type { SetPair } from './completion-rules';

/** What Save does with the entered result. */
export type SaveDecision =
  /** Complete: saved, the match is finished. */
  | 'complete'
  /** Incomplete: saved as entered, the match stays unfinished, and the user is told. */
  | 'incomplete'
  /** Incomplete for a match already played: not saved, the user is told to complete it. */
  | 'refused'
  /** A score no game under the configuration ends with: not saved, the user is told why. */
  | { impossible: ImpossibleScore };

/** The options the entry reads: which encounters are played, and how each is scored. */
export type EntryOptions = Pick<StageOptions, 'hasMatchConfiguration' | 'matchConfigurations'>;

/** The encounters on screen while a result is entered, with the rows each set change adds or removes. */
export class ResultEntryModel {
  /** One per played encounter, in order. */
  readonly configurations: readonly MatchConfiguration[];
  private sets: SetPair[][];

  constructor(
    private readonly options: EntryOptions,
    stored: readonly (readonly SetScore[])[] | undefined,
  ) {
    this.configurations = playedConfigurations(options);
    this.sets = padEncounters(stored, options).map((encounter) =>
      encounter.map((set) => [toPoints(set[0]), toPoints(set[1])] as SetPair),
    );
  }

  get encounters(): SetPair[][] {
    return this.sets.map((encounter) => encounter.map((set) => [...set] as SetPair));
  }

  /** Stores one set; a decided encounter loses its surplus set, an undecided one gains a set. */
  setPoints(encounterIndex: number, setIndex: number, set: SetPair): void {
    const config = this.configurations[encounterIndex];
    if (!config) throw new Error(`No config found for encounter ${encounterIndex}`);
    const encounter = [...this.sets[encounterIndex]!];
    encounter[setIndex] = [...set];
    const status = encounterSetStatus(encounter, config);
    if (status === MORE_SETS_NEEDED) encounter.push([null, null]);
    if (status === TOO_MANY_SETS) encounter.pop();
    this.sets[encounterIndex] = encounter;
  }

  result(): ResultPoints {
    return pointsFromEncounters(this.sets);
  }

  decide(matchState: MatchState, drawAllowed: boolean): SaveDecision {
    const impossible = impossibleScore(this.sets, this.options);
    if (impossible) return { impossible };
    const complete = isCompleteResult(this.sets, !drawAllowed, this.options);
    if (complete) return 'complete';
    return matchState === 'played' ? 'refused' : 'incomplete';
  }

  /** The working copy as the manager takes it. */
  toEncounters(): SetScore[][] {
    return this.sets as unknown as SetScore[][];
  }
}

function toPoints(value: unknown): number | null {
  if (typeof value === 'number' && Number.isFinite(value)) return value;
  if (typeof value === 'string' && value.trim() !== '' && Number.isFinite(Number(value))) return Number(value);
  return null;
}
