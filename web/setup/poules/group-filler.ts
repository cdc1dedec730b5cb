/** A player for fair teams: its weight (a rating or a level) decides which bucket it is drawn from. */
export interface WeightedPlayer {
  name: string;
  weight: number;
}

/** Fills and shuffles groups of items in place; every method needs a group whenever the pool holds items. */
export class GroupFiller {
  /** Each item, from a random position of the pool, goes to the group with the fewest items. */
  static addRandomTeamsToGroups<T>(pool: T[], groups: T[][], consume = true): void {
    const source = consume ? pool : [...pool];
    while (source.length > 0) {
      const [item] = source.splice(Math.floor(Math.random() * source.length), 1);
      GroupFiller.smallest(groups).push(item as T);
    }
  }

  /** The pool in order into the smallest group each time (the first on a tie); rejected items stay. */
  static addOrderedTeamsToGroups<T>(pool: T[], groups: T[][], consume = true, filter?: (item: T) => boolean): void {
    const source = consume ? pool : [...pool];
    for (let i = 0; i < source.length; ) {
      const item = source[i] as T;
      if (filter && !filter(item)) {
        i++;
        continue;
      }
      source.splice(i, 1);
      GroupFiller.smallest(groups).push(item);
    }
  }

  static shuffleGroups<T>(groups: T[][]): void {
    const pool = groups.flat();
    for (let i = pool.length - 1; i > 0; i--) {
      const j = Math.floor(Math.random() * (i + 1));
      [pool[i], pool[j]] = [pool[j] as T, pool[i] as T];
    }
    for (const group of groups) group.length = 0;
    GroupFiller.addRandomTeamsToGroups(pool, groups);
  }

  /** Every item back in one list, the pool's first and then each group's in group order; the groups are emptied. */
  static resetGroups<T>(pool: readonly T[], groups: T[][]): T[] {
    const items = [...pool, ...groups.flat()];
    for (const group of groups) group.length = 0;
    return items;
  }

  /**
   * Pairs of a light and a heavy player: each pair takes one at random from the lightest bucket of
   * equal weight and one from the heaviest left. Players without a name are removed from the list
   * given; with an odd number the last one drawn gets no partner.
   */
  static createFairTeams<P extends WeightedPlayer>(players: P[], random: () => number = Math.random): [P, P][] {
    for (let i = players.length - 1; i >= 0; i--) if (players[i]!.name.trim() === '') players.splice(i, 1);
    const weights = [...new Set(players.map((player) => player.weight))].sort((a, b) => a - b);
    const buckets = weights.map((weight) => players.filter((player) => player.weight === weight));
    const draw = (bucket: P[] | undefined): P | undefined => bucket?.splice(Math.floor(random() * bucket.length), 1)[0];
    const pairs: [P, P][] = [];
    for (let i = 0; i < players.length; i += 2) {
      const light = draw(buckets.find((bucket) => bucket.length > 0));
      const heavy = draw([...buckets].reverse().find((bucket) => bucket.length > 0));
      if (light && heavy) pairs.push([light, heavy]);
    }
    return pairs;
  }

  private static smallest<T>(groups: T[][]): T[] {
    if (groups.length === 0) throw new Error('No group to fill');
    return groups.reduce((min, group) => (group.length < min.length ? group : min), groups[0]!);
  }
}
