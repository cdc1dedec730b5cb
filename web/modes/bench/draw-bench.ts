/**
 * Swiss draw benchmark: `npm run bench:swiss` prints JSON.
 *
 * - rounds: fields of 63/64 .. 511/512 entries in both styles, 7 rounds with about 10 % draws; per round the
 *   worst milliseconds and search steps over 5 seeds.
 * - gaps.paired: every round after the first, of every seed (so also each field with a history of 4 played
 *   rounds), against the least total score gap of any maximum matching of the pairs that have not met on the
 *   same graph; in odd fields among the entries other than our bye. The optimum is the lower bound of the
 *   score boundaries where our round reaches it, else a maximum-weight matching (edmonds-blossom).
 *   gaps.anyBye (odd fields): the round after 4 played rounds of the first seed against the optimum that
 *   may leave out any entry.
 * - blossomMs: the time of one maximum-weight matching over all not-met pairs of the field of the first
 *   seed with 4 played rounds, for scale.
 * - preDraw: 64 entries, the fourth round under way with 6 matches still running; the worst of 5 seeds.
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
import { leastTotalGap, roundGap, type LeastGap } from './gap-optimum';
import { SwissField } from './swiss-field';

const SIZES = [64, 128, 256, 512];
const STYLES: PairingStyle[] = ['monrad', 'dutch'];
const SEEDS = [11, 22, 33, 44, 55];
const ROUNDS = 7;
/** The round drawn after 4 played rounds; the blossom is timed on its graph. */
const TIMED_BLOSSOM_ROUND = 4;

interface RoundFigures {
  round: number;
  worstMs: number;
  worstSteps: number;
}

/** Our rounds against the optimum on the same graphs, summed over seeds and rounds. */
interface GapFigures {
  compared: number;
  atOptimum: number;
  ourTotalGap: number;
  optimalTotalGap: number;
  /** Comparisons that needed a maximum-weight matching. */
  byBlossom: number;
  /** The rounds above the optimum, with our gap and the optimum. */
  missed: { seed: number; round: number; ours: number; optimum: number }[];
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

const noGaps = (): GapFigures => ({
  compared: 0,
  atOptimum: 0,
  ourTotalGap: 0,
  optimalTotalGap: 0,
  byBlossom: 0,
  missed: [],
});

function addComparison(
  figures: GapFigures,
  at: { seed: number; round: number },
  ours: number,
  least: LeastGap,
): void {
  figures.compared++;
  figures.ourTotalGap += ours;
  figures.optimalTotalGap += least.gap;
  if (least.by === 'blossom') figures.byBlossom++;
  if (ours <= least.gap) figures.atOptimum++;
  else figures.missed.push({ ...at, ours, optimum: least.gap });
}

/** Our round against the optimum on the same allowed graph, with the bye anywhere and with ours. */
function compareWithOptimum(
  gaps: { paired: GapFigures; anyBye?: GapFigures },
  at: { seed: number; round: number },
  history: MatchHistory,
  standings: EntryId[],
  ourRound: IdRound,
): void {
  const ours = roundGap(ourRound, history);
  const bye = ourRound.find((m) => m.length === 1)?.[0];
  if (typeof bye !== 'string') {
    addComparison(gaps.paired, at, ours, leastTotalGap(standings, history, ours));
    return;
  }
  const others = standings.filter((id) => id !== bye);
  addComparison(gaps.paired, at, ours, leastTotalGap(others, history, ours));
  // The bye follows its own preferences, so this optimum mostly needs the slow matching: once per field.
  if (gaps.anyBye) addComparison(gaps.anyBye, at, ours, leastTotalGap(standings, history, ours));
}

/** One maximum-weight matching over every not-met pair of the field, timed. */
function timeBlossom(standings: EntryId[], history: MatchHistory): number {
  const edges: [number, number, number][] = [];
  standings.forEach((a, i) => {
    for (let j = i + 1; j < standings.length; j++) {
      if (history.againstMatrix.get(a, standings[j] as EntryId) === 0) edges.push([i, j, 1]);
    }
  });
  return round1(timed(() => blossom(edges, true))[1]);
}

async function benchRounds(size: number, style: PairingStyle) {
  const perRound: RoundFigures[] = Array.from({ length: ROUNDS }, (_, r) => ({
    round: r + 1,
    worstMs: 0,
    worstSteps: 0,
  }));
  const gaps: { paired: GapFigures; anyBye?: GapFigures } = { paired: noGaps() };
  const anyBye = noGaps();
  let blossomMs: number | undefined;
  for (const seed of SEEDS) {
    const field = new SwissField({ size, style, seed });
    for (let r = 0; r < ROUNDS; r++) {
      const stats = { steps: 0 };
      const [{ standings, round }, ms] = await timedAsync(() => field.drawRound(stats));
      const figures = perRound[r] as RoundFigures;
      figures.worstMs = Math.max(figures.worstMs, round1(ms));
      figures.worstSteps = Math.max(figures.worstSteps, stats.steps);
      if (r > 0) {
        const history = new MatchHistory(standings, field.idRounds, field.winners);
        const once = r === TIMED_BLOSSOM_ROUND && seed === SEEDS[0];
        const at = { seed, round: r + 1 };
        compareWithOptimum(once ? { ...gaps, anyBye } : gaps, at, history, standings, round);
        if (once) blossomMs = timeBlossom(standings, history);
      }
      field.play(round);
    }
  }
  return {
    entries: size,
    style,
    worstMs: Math.max(...perRound.map((f) => f.worstMs)),
    worstSteps: Math.max(...perRound.map((f) => f.worstSteps)),
    perRound,
    gaps: { ...gaps, ...(size % 2 === 1 ? { anyBye } : {}) },
    blossomMs,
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
      for (const style of STYLES) {
        const figures = await benchRounds(entries, style);
        console.error(`${entries} ${style}: worst ${figures.worstMs} ms`);
        rounds.push(figures);
      }
  }
  // One line per field size and style: the worst round, and our total gap over the optimum's.
  const summary = rounds.map(({ entries, style, worstMs, gaps }) => ({
    entries,
    style,
    worstMs,
    gap: `${gaps.paired.ourTotalGap} / ${gaps.paired.optimalTotalGap}`,
    atOptimum: `${gaps.paired.atOptimum} of ${gaps.paired.compared}`,
  }));
  const preDraw = [];
  for (const style of STYLES) preDraw.push(await benchPreDraw(style));
  console.log(
    JSON.stringify(
      { seeds: SEEDS.length, roundsPerField: ROUNDS, summary, rounds, preDraw },
      null,
      2,
    ),
  );
}

await main();
