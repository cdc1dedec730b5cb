// Cyclic base rounds found by a SAT solver, for the player counts where
// neither the prime construction nor the patterned search gives one.
//
// Variables: P(a, b) "a and b are partners", O(a, b) "a and b are
// opponents" for every pair of base-round elements. Every element has one
// partner and two opponents, the two opponents of an element are partners,
// and an opponent of an element is an opponent of its partner: then the
// pairs form tables of two teams of two. Every difference class is covered
// by exactly one partner pair and exactly two opponent pairs.
import { Formula, solve } from './cnf';
import { INFINITY, modulusFor, type Table } from './cyclic';

export interface SatOptions {
  solver?: string;
  seed?: number;
  /**
   * A unit of Z_m the base round must be invariant under: it maps tables to
   * tables, which cuts the search down to orbits of tables.
   */
  multiplier?: number;
}

export async function satSchedule(n: number, { solver = 'cadical', seed = 0, multiplier }: SatOptions = {}): Promise<Table[] | undefined> {
  const m = modulusFor(n);
  const elements: number[] = [];
  for (let x = n % 4 === 0 ? 0 : 1; x < m; x++) elements.push(x);
  if (n % 4 === 0) elements.push(INFINITY);
  const size = elements.length;
  const formula = new Formula();
  const partner: number[][] = [];
  const opponent: number[][] = [];
  for (let i = 0; i < size; i++) {
    partner.push([]);
    opponent.push([]);
  }
  for (let i = 0; i < size; i++) {
    for (let j = i + 1; j < size; j++) {
      partner[i]![j] = partner[j]![i] = formula.fresh();
      opponent[i]![j] = opponent[j]![i] = formula.fresh();
      formula.add(-partner[i]![j]!, -opponent[i]![j]!);
    }
  }
  for (let a = 0; a < size; a++) {
    const others = [...Array(size).keys()].filter((b) => b !== a);
    formula.exactly(others.map((b) => partner[a]![b]!), 1);
    formula.exactly(others.map((b) => opponent[a]![b]!), 2);
    for (const b of others) {
      for (const c of others) {
        if (c === b) continue;
        formula.add(-opponent[a]![c]!, -partner[a]![b]!, opponent[b]![c]!);
        if (c > b) formula.add(-opponent[a]![b]!, -opponent[a]![c]!, partner[b]![c]!);
      }
    }
  }
  if (multiplier !== undefined) {
    const image = elements.map((x) => elements.indexOf(x === INFINITY ? x : (x * multiplier) % m));
    for (let i = 0; i < size; i++) {
      for (let j = i + 1; j < size; j++) {
        formula.add(-partner[i]![j]!, partner[image[i]!]![image[j]!]!);
        formula.add(-opponent[i]![j]!, opponent[image[i]!]![image[j]!]!);
      }
    }
  }
  if (n % 4 === 0) breakSymmetry(formula, elements, m, partner, opponent, multiplier === undefined);
  const byClass = new Map<number, [number, number][]>();
  for (let i = 0; i < size; i++) {
    for (let j = i + 1; j < size; j++) {
      const [a, b] = [elements[i]!, elements[j]!];
      if (a === INFINITY || b === INFINITY) continue;
      const d = (((a - b) % m) + m) % m;
      const c = Math.min(d, m - d);
      byClass.set(c, [...(byClass.get(c) ?? []), [i, j]]);
    }
  }
  for (const pairs of byClass.values()) {
    formula.exactly(pairs.map(([i, j]) => partner[i]![j]!), 1);
    formula.exactly(pairs.map(([i, j]) => opponent[i]![j]!), 2);
  }

  const model = await solve(formula, solver, seed);
  if (!model) return undefined;
  const tables: Table[] = [];
  const seated = new Set<number>();
  for (let a = 0; a < size; a++) {
    if (seated.has(a)) continue;
    const b = [...Array(size).keys()].find((x) => x !== a && model.has(partner[a]![x]!))!;
    const [c, d] = [...Array(size).keys()].filter((x) => x !== a && model.has(opponent[a]![x]!));
    for (const x of [a, b, c!, d!]) seated.add(x);
    tables.push([elements[a]!, elements[b]!, elements[c!]!, elements[d!]!]);
  }
  return tables;
}

/**
 * A translate of a base round for n = 4k is another base round, and so is its
 * multiple by a unit of Z_m: the fixed point may partner 0 (unless the round
 * must keep a multiplier, which translation breaks), and one of its opponents
 * may be a divisor of m.
 */
function breakSymmetry(
  formula: Formula,
  elements: readonly number[],
  m: number,
  partner: number[][],
  opponent: number[][],
  translate: boolean,
): void {
  const fixed = elements.indexOf(INFINITY);
  if (translate) formula.add(partner[fixed]![elements.indexOf(0)]!);
  const divisors = elements.filter((x) => x > 0 && m % x === 0);
  formula.add(...divisors.map((d) => opponent[fixed]![elements.indexOf(d)]!));
}
