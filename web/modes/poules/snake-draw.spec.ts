import {
  defaultStageOptions,
  setEngineLoggerFactory,
  type BucketInformation,
  type IdMatch,
  type TournamentModeBase,
} from '../core';
import { SnakeDrawMode } from './poules-modes';
import { SnakeDrawService } from './snake-draw-service';

const letters = (n: number) => Array.from({ length: n }, (_, i) => String.fromCharCode(97 + i));
const show = (round: IdMatch[]) => round.map((match) => match.join('-')).join(', ');
const buckets = (assignments: Record<string, string>): BucketInformation =>
  Object.fromEntries(
    Object.entries(assignments).map(([id, bucketId]) => [
      id,
      { bucketAssignments: [{ categoryId: 'snake_draw_bucket', bucketId }] },
    ]),
  );

describe('snake draw', () => {
  const mode: TournamentModeBase = new SnakeDrawMode();
  const draw = async (entries: string[], roundCount: number, info: BucketInformation = {}) => {
    const rounds: IdMatch[][] = [];
    for (let r = 0; r < roundCount; r++) {
      rounds.push(...(await mode.newRound(entries, rounds, [], defaultStageOptions(), 'single', info)));
    }
    return rounds.map(show);
  };

  it('alternates six entries into two pots and turns the second', async () => {
    expect(await draw(letters(6), 4)).toEqual(['b-a, d-c, f-e', 'b-c, d-e, f-a', 'b-e, d-a, f-c', 'b-a, d-c, f-e']);
  });

  it('fills the pots from the buckets and gives the rest a bye', async () => {
    const info = buckets({ a: 'sdb_1', b: 'sdb_1', c: 'sdb_1', d: 'sdb_2', e: 'sdb_2', f: 'sdb_2' });
    expect(await draw(letters(7), 2, info)).toEqual(['a-d, b-e, c-f, g', 'a-e, b-f, c-g, d']);
  });

  it('falls back to halves with a warning when a pot stays empty', async () => {
    const warnings: unknown[][] = [];
    const silent = () => undefined;
    const previous = setEngineLoggerFactory(() => ({
      debug: silent,
      info: silent,
      error: silent,
      warn: (...args) => warnings.push(args),
    }));
    try {
      const info = buckets(Object.fromEntries(letters(5).map((id) => [id, 'sdb_1'])));
      expect(await draw(letters(5), 1, info)).toEqual(['a-e, b-d, c']);
      expect(warnings).toEqual([['SnakeDraw: Group 1 or 2 is empty - fallback to normal mode']]);
    } finally {
      setEngineLoggerFactory(previous);
    }
  });

  it('reads only the snake draw category and treats unknown buckets as undecided', () => {
    const info: BucketInformation = {
      a: { bucketAssignments: [{ categoryId: 'other', bucketId: 'sdb_1' }] },
      b: { bucketAssignments: [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' }] },
      c: { bucketAssignments: [{ categoryId: 'snake_draw_bucket', bucketId: 'x' }] },
    };
    expect(SnakeDrawMode.resolveWeights(['a', 'b', 'c', 'd'], info)).toEqual([1, 2, 1, 1]);
    expect(SnakeDrawMode.resolveWeights(['a', 'b'])).toEqual([1, 1]);
  });

  it('meets every entry of the other pot once per cycle', () => {
    for (let n = 2; n <= 30; n++) {
      const entries = letters(n);
      const weights = entries.map((_, i) => (i % 3 === 0 ? 0 : i % 3 === 1 ? 2 : 1));
      const cycle = Math.ceil(n / 2);
      const pairs = new Set<string>();
      let matches = 0;
      for (let r = 0; r < cycle; r++) {
        const round = SnakeDrawService.calculateRound(entries, weights, r);
        expect(round.flat().sort()).toEqual(entries);
        for (const match of round.filter((m) => m.length === 2)) {
          pairs.add([...match].sort().join('|'));
          matches++;
        }
      }
      expect(pairs.size).toBe(matches);
      expect(matches).toBe(Math.floor(n / 2) * cycle);
    }
  });

  it('draws nothing for fewer than two entries and refuses mismatched weights', () => {
    expect(SnakeDrawService.calculateRound(['a'], [1], 0)).toEqual([]);
    expect(() => SnakeDrawService.calculateRound(['a', 'b'], [1], 0)).toThrow(
      'SnakeDraw: Entries and weights must have the same length',
    );
    expect(SnakeDrawService.rotateArray([1, 2, 3], 4)).toEqual([2, 3, 1]);
    expect(() => mode.initializeFromSeed([], defaultStageOptions())).toThrow('Initialize from seed not supported for snake draw');
  });
});
