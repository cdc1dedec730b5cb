// Completion of a whist schedule written out round by round (the `direct`
// tables): backtracking over the remaining rounds, each round one player
// sitting out and the others at tables of two teams of two.

/** A direct table: the positions of the teams, two teams a match, `matchesPerRound` matches a round. */
export function completeDirect(n: number, prefix: readonly number[]): number[] | undefined {
  if (n % 4 !== 1) throw new Error(`direct schedules are written for n = 4k + 1, not ${n}`);
  const matchesPerRound = (n - 1) / 4;
  const partners = new Set<string>();
  const opponents = new Map<string, number>();
  const satOut = new Set<number>();
  const key = (a: number, b: number): string => (a < b ? `${a}-${b}` : `${b}-${a}`);
  const opponentCount = (a: number, b: number): number => opponents.get(key(a, b)) ?? 0;
  const seatMatch = ([a, b, c, d]: readonly number[], delta: 1 | -1): void => {
    for (const [x, y] of [[a, b], [c, d]] as const) {
      if (delta > 0) partners.add(key(x!, y!));
      else partners.delete(key(x!, y!));
    }
    for (const [x, y] of [[a, c], [a, d], [b, c], [b, d]] as const) {
      opponents.set(key(x!, y!), opponentCount(x!, y!) + delta);
    }
  };

  const roundLength = 4 * matchesPerRound;
  if (prefix.length % roundLength !== 0) throw new Error('the prefix must hold whole rounds');
  for (let r = 0; r < prefix.length; r += roundLength) {
    const round = prefix.slice(r, r + roundLength);
    for (let i = 0; i < round.length; i += 4) {
      const [a, b, c, d] = round.slice(i, i + 4) as [number, number, number, number];
      if (partners.has(key(a, b)) || partners.has(key(c, d))) throw new Error('the prefix repeats a team');
      seatMatch([a, b, c, d], 1);
    }
    const absent = [...Array(n).keys()].filter((p) => !round.includes(p));
    if (absent.length !== 1) throw new Error('every round of the prefix leaves out one player');
    satOut.add(absent[0]!);
  }

  const table = [...prefix];
  const rounds = n;
  const fillRound = (round: number, free: number[]): boolean => {
    if (free.length === 0) return nextRound(round + 1);
    const [a, ...rest] = free;
    for (const b of rest) {
      if (partners.has(key(a!, b))) continue;
      const others = rest.filter((x) => x !== b);
      for (let i = 0; i < others.length; i++) {
        for (let j = i + 1; j < others.length; j++) {
          const [c, d] = [others[i]!, others[j]!];
          if (partners.has(key(c, d))) continue;
          const match = [a!, b, c, d];
          if ([[a!, c], [a!, d], [b, c], [b, d]].some(([x, y]) => opponentCount(x!, y!) >= 2)) continue;
          seatMatch(match, 1);
          table.push(...match);
          if (fillRound(round, others.filter((x) => x !== c && x !== d))) return true;
          table.length -= 4;
          seatMatch(match, -1);
        }
      }
    }
    return false;
  };
  const nextRound = (round: number): boolean => {
    if (round === rounds) return true;
    for (let sitter = 0; sitter < n; sitter++) {
      if (satOut.has(sitter)) continue;
      satOut.add(sitter);
      if (fillRound(round, [...Array(n).keys()].filter((p) => p !== sitter))) return true;
      satOut.delete(sitter);
    }
    return false;
  };
  return nextRound(prefix.length / roundLength) ? table : undefined;
}
