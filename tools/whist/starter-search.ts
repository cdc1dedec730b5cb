// Simulated annealing for a cyclic whist base round: elements are placed at
// the seats of one round and pairs of seats are swapped until every
// difference class partners once and opposes twice. Far smaller than a
// search over whole schedules, so it reaches counts the SAT search does not.
//
//   npx tsx tools/whist/starter-search.ts n seconds [seed] [sweeps]
//
// Prints the verified position table as JSON when a base round is found.
import { fileURLToPath } from 'node:url';
import { seededRandom } from '../../web/modes/core';
import { INFINITY, modulusFor, toPositions, type Table } from './cyclic';
import { scheduleProblems } from './verify';

/** Partner and opponent counts per difference class, and how far they are from 1 and 2. */
export interface DifferenceCounts {
  partners: number[];
  opponents: number[];
  cost: number;
}

function differenceClass(a: number, b: number, m: number): number {
  const r = (((a - b) % m) + m) % m;
  return Math.min(r, m - r);
}

/** The seat pairs of a table [a, b, c, d] that partner (first two) and oppose (last four). */
const PARTNER_SEATS = [[0, 1], [2, 3]] as const;
const OPPONENT_SEATS = [[0, 2], [0, 3], [1, 2], [1, 3]] as const;

/** Counts of a base round; pairs with the fixed point count for nothing. */
export function differenceCounts(n: number, tables: readonly Table[]): DifferenceCounts {
  const m = modulusFor(n);
  const classes = (m - 1) / 2;
  const counts: DifferenceCounts = {
    partners: new Array<number>(classes + 1).fill(0),
    opponents: new Array<number>(classes + 1).fill(0),
    // Every class starts 1 short of its partner count and 2 of its opponent count.
    cost: 3 * classes,
  };
  for (const table of tables) addTable(counts, table, m, 1);
  return counts;
}

function addTable(counts: DifferenceCounts, table: Readonly<Table>, m: number, sign: 1 | -1): void {
  for (const [i, j] of PARTNER_SEATS) addPair(counts.partners, 1, table[i], table[j], m, sign, counts);
  for (const [i, j] of OPPONENT_SEATS) addPair(counts.opponents, 2, table[i], table[j], m, sign, counts);
}

function addPair(
  list: number[],
  target: number,
  a: number,
  b: number,
  m: number,
  sign: 1 | -1,
  counts: DifferenceCounts,
): void {
  if (a === INFINITY || b === INFINITY) return;
  const c = differenceClass(a, b, m);
  const before = list[c]!;
  list[c] = before + sign;
  counts.cost += Math.abs(before + sign - target) - Math.abs(before - target);
}

/**
 * The total cost of a base round: over all difference classes, how far the
 * partner count is from 1 and the opponent count from 2. Zero exactly when
 * the round develops into a whist schedule (each class is a pair {d, -d}).
 */
export function starterCost(n: number, tables: readonly Table[]): number {
  return differenceCounts(n, tables).cost;
}

/** The elements a base round seats: all of Z_(n-1) and the fixed point for 4k, Z_n without 0 for 4k + 1. */
function seatedElements(n: number): number[] {
  const m = modulusFor(n);
  return n % 4 === 0 ? [INFINITY, ...Array.from({ length: m }, (_, i) => i)] : Array.from({ length: m - 1 }, (_, i) => i + 1);
}

export interface AnnealLimits {
  /** Wall-clock budget in milliseconds. */
  millis: number;
  random: () => number;
  /** Moves of one annealing run, per square of the seat count. */
  sweeps?: number;
}

/** Anneals seat swaps from random starts until a zero-cost base round appears or time runs out. */
export function searchStarter(n: number, limits: AnnealLimits): Table[] | undefined {
  const m = modulusFor(n);
  const seats = seatedElements(n);
  const deadline = Date.now() + limits.millis;
  const { random } = limits;
  while (Date.now() < deadline) {
    shuffle(seats, random);
    const found = annealRun(n, m, seats, deadline, random, limits.sweeps ?? 200);
    if (found) return found;
  }
  return undefined;
}

function annealRun(
  n: number,
  m: number,
  seats: number[],
  deadline: number,
  random: () => number,
  sweeps: number,
): Table[] | undefined {
  const tables = (): Table[] =>
    Array.from({ length: seats.length / 4 }, (_, t) => seats.slice(4 * t, 4 * t + 4) as Table);
  const counts = differenceCounts(n, tables());
  const tableAt = (t: number): Table => seats.slice(4 * t, 4 * t + 4) as Table;
  const moves = sweeps * seats.length * seats.length;
  let temperature = 2;
  const cooling = Math.pow(0.02 / temperature, 1 / moves);
  for (let step = 0; step < moves; step++) {
    if (counts.cost === 0) return tables();
    if ((step & 0xffff) === 0 && Date.now() > deadline) return undefined;
    const i = Math.floor(random() * seats.length);
    const j = Math.floor(random() * seats.length);
    const ti = i >> 2;
    const tj = j >> 2;
    if (ti === tj) continue;
    const before = counts.cost;
    addTable(counts, tableAt(ti), m, -1);
    addTable(counts, tableAt(tj), m, -1);
    [seats[i], seats[j]] = [seats[j]!, seats[i]!];
    addTable(counts, tableAt(ti), m, 1);
    addTable(counts, tableAt(tj), m, 1);
    const delta = counts.cost - before;
    if (delta > 0 && random() >= Math.exp(-delta / temperature)) {
      addTable(counts, tableAt(ti), m, -1);
      addTable(counts, tableAt(tj), m, -1);
      [seats[i], seats[j]] = [seats[j]!, seats[i]!];
      addTable(counts, tableAt(ti), m, 1);
      addTable(counts, tableAt(tj), m, 1);
    }
    temperature *= cooling;
  }
  return counts.cost === 0 ? tables() : undefined;
}

function shuffle<T>(list: T[], random: () => number): void {
  for (let i = list.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [list[i], list[j]] = [list[j]!, list[i]!];
  }
}

function main(args: string[]): void {
  const [n, seconds, seed, sweeps] = args.map(Number) as [number, number, number | undefined, number | undefined];
  const started = Date.now();
  const tables = searchStarter(n, { millis: seconds * 1000, random: seededRandom(seed ?? n), sweeps });
  if (!tables) {
    console.error(`${n}: no base round in ${seconds} s`);
    process.exitCode = 1;
    return;
  }
  const schedule = { type: 'cyclical' as const, table: toPositions(n, tables) };
  const problems = scheduleProblems(n, schedule);
  if (problems.length > 0) throw new Error(`${n}: base round fails the checks: ${problems.slice(0, 3).join('; ')}`);
  console.log(JSON.stringify({ n, millis: Date.now() - started, schedule }));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) main(process.argv.slice(2));
