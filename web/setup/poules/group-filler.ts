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

  private static smallest<T>(groups: T[][]): T[] {
    if (groups.length === 0) throw new Error('No group to fill');
    return groups.reduce((min, group) => (group.length < min.length ? group : min), groups[0]!);
  }
}
