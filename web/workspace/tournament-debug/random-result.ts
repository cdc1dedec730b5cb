import type { SetScore } from '../../store/records/entities';

/**
 * A made-up result for testing: three times in ten a set one point short of winning on both sides,
 * otherwise one side wins with the other below the winning margin. Always one encounter of one set.
 */
export function createResult(_numSets: number, numPoints: number, draw: boolean, random: () => number = Math.random): SetScore[][] {
  if (random() < 0.3) return [[[numPoints - 1, numPoints - 1]]];
  const loserMax = draw ? numPoints - 3 : numPoints - 2;
  const loser = Math.floor(random() * (loserMax + 1));
  return random() < 0.5 ? [[[numPoints, loser]]] : [[[loser, numPoints]]];
}
