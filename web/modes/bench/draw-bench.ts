/**
 * Swiss draw benchmark: `npx tsx web/modes/bench/draw-bench.ts` prints JSON.
 *
 * - rounds: fields of 63/64 .. 511/512 entries in both styles, 7 rounds with about 10 % draws; per round the
 *   worst milliseconds and search steps over 5 seeds.
 * - preDraw: 64 entries, the fourth round under way with 6 matches still running; the worst of 5 seeds.
 * - matching: on the allowed graph of the fourth round (pairs that have not met), the time of a
 *   maximum-weight matching that minimises the total score gap, and the ratio of our total gap to that
 *   optimum; the optimum may put the bye anywhere, so for odd fields also the optimum with our bye.
 */
import blossom from 'edmonds-blossom';
import {
  defaultStageOptions,
  type EntryId,
  type IdRound,
  type PairingStyle,
  type Winners,
} from '../core';
import { MatchHistory } from '../history';
import { SwissMode } from '../swiss';
import { SwissField } from './swiss-field';

const SIZES = [64, 128, 256, 512];
const STYLES: PairingStyle[] = ['monrad', 'dutch'];
const SEEDS = [11, 22, 33, 44, 55];
const ROUNDS = 7;
const COMPARED_ROUND = 3;

interface RoundFigures {
  round: number;
  worstMs: number;
  worstSteps: number;
}

interface MatchingFigures {
  blossomMs: number;
  ourGap: number;
  /** The optimum with the bye anywhere. */
  optimalGap: number;
  /** Our total gap over the optimum; null when only the optimum is 0. */
  ratio: number | null;
  /** The optimum with our bye entry left out (odd fields). */
  optimalGapSameBye?: number;
  ratioSameBye?: number | null;
}

const round1 = (x: number) => Math.round(x * 10) / 10;

function timed<T>(run: () => T): [T, number] {
  const start = performance.now();
  const result = run();
  return [result, performance.now() - start];
}

async function timedAsync<T>(run: () => Promise<T>): Promise<[T, number]> {
  const start = performance.now();
  const result = await run();
  return [result, performance.now() - start];
}

function gapRatio(ours: number, optimum: number): number | null {
  if (optimum === 0) return ours === 0 ? 1 : null;
  return Math.round((ours / optimum) * 1000) / 1000;
}

/** The least total score gap over the largest matchings of the not-met pairs among `ids`. */
function leastTotalGap(ids: readonly EntryId[], history: MatchHistory): number {
  const points = ids.map((id) => history.points.get(id) ?? 0);
  // Weights fall with the gap; one scale step outweighs any sum of gaps, so the most pairs come first.
  const scale = 1 + 2 * ids.length * (Math.max(...points) - Math.min(...points) + 1);
  const edges: [number, number, number][] = [];
  ids.forEach((a, i) => {
    for (let j = i + 1; j < ids.length; j++) {
      if (history.againstMatrix.get(a, ids[j] as EntryId) === 0) {
        edges.push([i, j, scale - 2 * Math.abs((points[i] as number) - (points[j] as number))]);
      }
    }
  });
  let total = 0;
  blossom(edges, true).forEach((mate, i) => {
    if (mate > i) total += Math.abs((points[i] as number) - (points[mate] as number));
  });
  return total;
}

/** Our round against maximum-weight matchings on the same allowed graph. */
function compareWithOptimum(
  field: SwissField,
  standings: EntryId[],
  ourRound: IdRound,
): MatchingFigures {
  const history = new MatchHistory(standings, field.idRounds, field.winners);
  const ourGap = ourRound.reduce((sum, m) => {
    const [a, b] = m as [EntryId, EntryId];
    return m.length === 2
      ? sum + Math.abs((history.points.get(a) ?? 0) - (history.points.get(b) ?? 0))
      : sum;
  }, 0);
  const [optimalGap, blossomMs] = timed(() => leastTotalGap(standings, history));
  const figures: MatchingFigures = {
    blossomMs: round1(blossomMs),
    ourGap,
    optimalGap,
    ratio: gapRatio(ourGap, optimalGap),
  };
  const bye = ourRound.find((m) => m.length === 1)?.[0];
  if (typeof bye === 'string') {
    figures.optimalGapSameBye = leastTotalGap(
      standings.filter((id) => id !== bye),
      history,
    );
    figures.ratioSameBye = gapRatio(ourGap, figures.optimalGapSameBye);
  }
  return figures;
}

async function benchRounds(size: number, style: PairingStyle) {
  const perRound: RoundFigures[] = Array.from({ length: ROUNDS }, (_, r) => ({
    round: r + 1,
    worstMs: 0,
    worstSteps: 0,
  }));
  let matching: MatchingFigures | undefined;
  for (const seed of SEEDS) {
    const field = new SwissField({ size, style, seed });
    for (let r = 0; r < ROUNDS; r++) {
      const stats = { steps: 0 };
      const [{ standings, round }, ms] = await timedAsync(() => field.drawRound(stats));
      const figures = perRound[r] as RoundFigures;
      figures.worstMs = Math.max(figures.worstMs, round1(ms));
      figures.worstSteps = Math.max(figures.worstSteps, stats.steps);
      if (r === COMPARED_ROUND && seed === SEEDS[0])
        matching = compareWithOptimum(field, standings, round);
      field.play(round);
    }
  }
  return {
    entries: size,
    style,
    worstMs: Math.max(...perRound.map((f) => f.worstMs)),
    worstSteps: Math.max(...perRound.map((f) => f.worstSteps)),
    perRound,
    matching,
  };
}

/** Three full rounds, then the fourth drawn with all but 6 of its matches finished. */
async function benchPreDraw(style: PairingStyle) {
  const mode = new SwissMode();
  const options = defaultStageOptions({ pairingStyle: style, preDrawMatches: true });
  let worstMs = 0;
  let drawn = 0;
  for (const seed of SEEDS) {
    const field = new SwissField({ size: 64, style, seed });
    for (let r = 0; r < 3; r++) field.play((await field.drawRound()).round);
    const { standings, round } = await field.drawRound();
    const rounds = [...field.idRounds, round];
    const winners: Winners = [
      ...field.winners,
      round.map((_, u) => (u < round.length - 6 ? 0 : undefined)),
    ];
    const [result, ms] = await timedAsync(() =>
      mode.preDrawMatches(standings, rounds, winners, 'single', options),
    );
    worstMs = Math.max(worstMs, round1(ms));
    if (result) drawn++;
  }
  return { entries: 64, running: 6, style, worstMs, seedsWithAMatch: drawn };
}

async function main(): Promise<void> {
  const rounds = [];
  for (const size of SIZES) {
    for (const entries of [size - 1, size])
      for (const style of STYLES) rounds.push(await benchRounds(entries, style));
  }
  const preDraw = [];
  for (const style of STYLES) preDraw.push(await benchPreDraw(style));
  console.log(
    JSON.stringify({ seeds: SEEDS.length, roundsPerField: ROUNDS, rounds, preDraw }, null, 2),
  );
}

await main();
