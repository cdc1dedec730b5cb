import {
  isTournamentMode,
  stageKindOf,
  TOURNAMENT_MODE_CONFIGS,
  type StageKind,
  type TournamentMode,
  type TournamentModeBase,
  type TournamentModeClass,
  type TournamentModeConfig,
} from './core';
import { DoubleEliminationMode } from './double-elimination';
import { DirectPlayoffsMode, EliminationMode, LordHaveMercyMode } from './elimination';
import { LastOneStandingMode } from './last-one-standing';
import { MonsterDypMode } from './monster-dyp';
import { PoulesMode, SnakeDrawMode } from './poules';
import { RoundRobinMode, RoundsMode } from './round-robin';
import { SwissMode } from './swiss';
import { WhistMode } from './whist';

/** The strategy class of every mode. */
const MODE_CLASSES: Readonly<Record<TournamentMode, TournamentModeClass>> = {
  direct_playoffs: DirectPlayoffsMode,
  double_elimination: DoubleEliminationMode,
  elimination: EliminationMode,
  lord_have_mercy: LordHaveMercyMode,
  round_robin: RoundRobinMode,
  rounds: RoundsMode,
  last_one_standing: LastOneStandingMode,
  monster_dyp: MonsterDypMode,
  poules: PoulesMode,
  snake_draw: SnakeDrawMode,
  swiss: SwissMode,
  whist: WhistMode,
};

function unknownMode(name: unknown): Error {
  return new Error('Unknown mode ' + String(name));
}

/** A fresh strategy object; callers make one per operation. */
export function createTournamentMode(name: string): TournamentModeBase {
  const modeClass = isTournamentMode(name) ? MODE_CLASSES[name] : undefined;
  if (!modeClass) throw unknownMode(name);
  return new modeClass();
}

export function getTournamentModeConfig(name: string | null | undefined): TournamentModeConfig {
  if (typeof name !== 'string' || !isTournamentMode(name)) throw unknownMode(name);
  return TOURNAMENT_MODE_CONFIGS[name];
}

export function getStageKind(name: string): StageKind {
  return stageKindOf(getTournamentModeConfig(name));
}

/** Whether a mode is a knock-out; false without a mode. */
export function isEliminationMode(name?: string | null): boolean {
  return !!name && !!getTournamentModeConfig(name).elimination;
}
