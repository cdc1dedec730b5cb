/** Round-name keys stored on rounds; each is a translation key with a short form under "SHORT_" + key. */
export const RoundNameKey = {
  FINALS: 'FINALS',
  THIRD_PLACE: 'THIRD_PLACE',
  BASE_ROUND: 'BASE_ROUND',
  WINNER_BRACKET: 'WINNER_BRACKET',
  LOSER_BRACKET: 'LOSER_BRACKET',
  DIRECT_PLAYOFFS_PLACE: 'DIRECT_PLAYOFFS_PLACE',
  POULE_ROUND: 'POULE_ROUND',
  BARRAGE: 'BARRAGE',
} as const;

export type RoundNameKey = (typeof RoundNameKey)[keyof typeof RoundNameKey];

export interface RoundNameParams {
  denominator?: number;
  index?: number;
  winner?: number;
  loser?: number;
}

export interface RoundName {
  name: RoundNameKey;
  nameParams?: RoundNameParams;
}

/** Shown for a round without a name, with {index: round index + 1}. */
export const UNNAMED_ROUND_KEY = 'COMMON-TOURNAMENT-ROUND_NAME';

export function shortRoundNameKey(key: RoundNameKey): string {
  return 'SHORT_' + key;
}
