import { nextPowerOfTwo, type IdMatch, type Seed, type Side } from '../core';
import { SeparationOrder } from './separation-order';

/** Standard knock-out seeding: the best meets the last, byes go to the best seeds. */
export class EliminationSeeding {
  /** Pairs of seed indexes of the first-round matches, top first. */
  static createDefaultEliminationSeedBase(size: number): [number, number][] {
    const layout = SeparationOrder.createSlotLayout(size);
    const pairs: [number, number][] = [];
    for (let i = 0; i < layout.length; i += 2) pairs.push([layout[i] as number, layout[i + 1] as number]);
    return pairs;
  }

  /**
   * The first-round matches of a ranked list. A size other than the next power of two is refused: a larger
   * one would leave matches without any entry, which no bracket can resolve; a smaller one would drop entries.
   */
  static createFromTable(ranked: readonly Side[], size = nextPowerOfTwo(ranked.length)): Seed {
    if (ranked.length <= 2) return [[ranked[0] ?? null, ranked[1] ?? null]];
    if (size !== nextPowerOfTwo(ranked.length)) {
      throw new Error(`Invalid bracket size ${size} for ${ranked.length} entries`);
    }
    return EliminationSeeding.createDefaultEliminationSeedBase(size).map(([upper, lower]) =>
      EliminationSeeding.seedMatch(ranked[upper], ranked[lower]),
    );
  }

  static createFromGroups(groups: readonly (readonly Side[])[]): Seed {
    return EliminationSeeding.createFromTable(SeparationOrder.createSeparationOrder(groups));
  }

  /** Two entries play; one alone has a bye. */
  private static seedMatch(upper: Side, lower: Side): IdMatch {
    const present = [upper, lower].filter((side) => side !== null && side !== undefined);
    return present.length === 2 ? [upper, lower] : present;
  }
}
