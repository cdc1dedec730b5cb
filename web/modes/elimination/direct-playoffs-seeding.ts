import { interleave, type Seed, type Side } from '../core';

/** Neighbours of one ranking play once for two places. */
export class DirectPlayoffsSeeding {
  /** 1-2, 3-4, ...; an odd last entry alone. */
  static createMatchesFromTable(ranked: readonly Side[]): Seed {
    const matches: Seed = [];
    for (let i = 0; i < ranked.length; i += 2) matches.push(ranked.slice(i, i + 2));
    return matches;
  }

  static createMatchesFromSeed(ranked: readonly Side[]): Seed {
    return DirectPlayoffsSeeding.createMatchesFromTable(ranked);
  }

  /** The winners of all groups, then the runners-up, and so on, paired. */
  static createSeedFromGroups(groups: readonly (readonly Side[])[]): Seed {
    return DirectPlayoffsSeeding.createMatchesFromTable(interleave(groups));
  }
}
