/** The twelve tournament modes, as stored in `tournamentMode` of stages and groups. */
export const TOURNAMENT_MODES = [
  'direct_playoffs',
  'double_elimination',
  'elimination',
  'lord_have_mercy',
  'round_robin',
  'rounds',
  'last_one_standing',
  'monster_dyp',
  'poules',
  'snake_draw',
  'swiss',
  'whist',
] as const;

export type TournamentMode = (typeof TOURNAMENT_MODES)[number];

export type StageKind = 'elimination' | 'poules' | 'qualifying';

export function isTournamentMode(name: string): name is TournamentMode {
  return (TOURNAMENT_MODES as readonly string[]).includes(name);
}

export function modeLabelKey(mode: TournamentMode): string {
  return 'COMMON-MODES-' + mode;
}

export function modeDescriptionKey(mode: TournamentMode): string {
  return 'COMMON-MODES-' + mode + '-HTML';
}
