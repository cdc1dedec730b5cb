// Builds the whist schedules and writes them to web/modes/whist/whist-schedules.json.
// Runs offline (the searches for some of the largest counts take up to two
// hours on all processors):
//
//   npx tsx tools/whist/generate.ts [--jobs N] [n ...]
//
// Without counts it builds every supported count the file lacks; with counts
// it rebuilds those. Every schedule is verified before it is written, and the
// file is rewritten after each one, so an interrupted run keeps its progress.
// The SAT search calls `cadical` (Debian package cadical); the shape search
// (n - 1 a prime 3 (mod 4), seconds) and the starter search call
// `build/tools/whist/whist-shape-search` and `whist-starter-tables` (built by
// scripts/build.sh). Solver versions and seeds may lead them to another
// schedule than the stored one, which is as good as long as the verifier
// accepts it.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { cpus } from 'node:os';
import { fileURLToPath } from 'node:url';
import { seededRandom } from '../../web/modes/core';
import type { WhistSchedule } from '../../web/modes/whist';
import { isPrime, modulusFor, patternedSchedule, primeSchedule, toPositions, type Table } from './cyclic';
import { completeDirect } from './direct';
import { fieldSchedule, GaloisField, primePower } from './field';
import { satSchedule } from './sat';
import { shapeSearch, shapeSearchApplies } from './shape-search';
import { starterTables } from './starter-tables';
import { scheduleProblems, SUPPORTED_PLAYER_COUNTS } from './verify';

const OUTPUT = fileURLToPath(new URL('../../web/modes/whist/whist-schedules.json', import.meta.url));

/** The schedules we started from; kept exactly as they were written down. */
const KEPT: Readonly<Record<number, WhistSchedule>> = {
  4: { type: 'cyclical', table: [0, 1, 2, 3] },
  5: { type: 'cyclical', table: [2, 3, 4, 1] },
  8: { type: 'cyclical', table: [2, 3, 4, 6, 5, 1, 7, 0] },
  12: { type: 'cyclical', table: [2, 3, 1, 6, 8, 10, 4, 7, 5, 9, 11, 0] },
  13: { type: 'cyclical', table: [3, 4, 2, 8, 5, 7, 10, 1, 9, 12, 6, 11] },
};

/** No cyclic schedule exists for 9 players; its first two rounds are kept and the rest completed. */
const NINE_OPENING = [1, 2, 3, 6, 4, 8, 5, 7, 2, 0, 4, 7, 5, 6, 3, 8];

interface Built {
  schedule: WhistSchedule;
  method: string;
}

async function build(n: number): Promise<Built> {
  const kept = KEPT[n];
  if (kept) return { schedule: kept, method: 'kept' };
  if (n === 9) {
    const table = completeDirect(9, NINE_OPENING);
    if (!table) throw new Error('the opening of the 9-player schedule cannot be completed');
    return { schedule: { type: 'direct', table }, method: 'completed' };
  }
  if (n % 4 === 1 && isPrime(n)) return cyclical(n, primeSchedule(n), 'prime construction');
  if (shapeSearchApplies(n)) {
    const shaped = await shapeSearch(n, { seconds: 600, seed: n });
    if (shaped) return cyclical(n, shaped, 'shape search');
  }
  const patterned = patternedSchedule(n, { steps: 200_000, attempts: 20, random: seededRandom(n) });
  if (patterned) return cyclical(n, patterned, 'patterned search');
  for (const multiplier of involutions(modulusFor(n))) {
    const found = await satSchedule(n, { multiplier });
    if (found) return cyclical(n, found, `SAT search invariant under x -> ${multiplier}x`);
  }
  const found = await starterTables(n, { seconds: 3600, seed: n });
  if (found) return cyclical(n, found, 'starter search');
  // Over a field that is not Z_n the rounds do not rotate: they are written out.
  const field = primePower(n);
  if (n % 4 === 1 && field) return { schedule: fieldSchedule(new GaloisField(...field)), method: 'finite field construction' };
  throw new Error(`no schedule for ${n} players`);
}

/**
 * Units u != +-1 with u^2 = 1 (mod m), ascending; m needs two distinct prime
 * factors for one to exist. A base round kept by such a multiplier is found
 * far faster than an unrestricted one.
 */
function involutions(m: number): number[] {
  const result: number[] = [];
  for (let u = 2; u < m - 1; u++) if ((u * u) % m === 1) result.push(u);
  return result;
}

function cyclical(n: number, tables: Table[], method: string): Built {
  return { schedule: { type: 'cyclical', table: toPositions(n, tables) }, method };
}

function readSchedules(): Record<string, WhistSchedule> {
  return existsSync(OUTPUT) ? (JSON.parse(readFileSync(OUTPUT, 'utf8')) as Record<string, WhistSchedule>) : {};
}

/** One line per player count, in ascending order. */
function writeSchedules(schedules: Record<string, WhistSchedule>): void {
  const lines = Object.keys(schedules)
    .map(Number)
    .sort((a, b) => a - b)
    .map((n) => `  "${n}": ${JSON.stringify(schedules[n])}`);
  writeFileSync(OUTPUT, `{\n${lines.join(',\n')}\n}\n`);
}

async function main(args: string[]): Promise<void> {
  const jobsAt = args.indexOf('--jobs');
  const jobs = jobsAt >= 0 ? Number(args.splice(jobsAt, 2)[1]) : Math.max(1, cpus().length - 1);
  const asked = args.map(Number);
  const unsupported = asked.filter((n) => !SUPPORTED_PLAYER_COUNTS.includes(n));
  if (unsupported.length > 0) throw new Error(`no schedule is kept for ${unsupported.join(', ')}`);
  const existing = readSchedules();
  const queue = asked.length > 0 ? asked : SUPPORTED_PLAYER_COUNTS.filter((n) => !existing[n]);
  let failed = false;
  const worker = async (): Promise<void> => {
    for (let n = queue.shift(); n !== undefined; n = queue.shift()) {
      const started = Date.now();
      try {
        const { schedule, method } = await build(n);
        const problems = scheduleProblems(n, schedule);
        if (problems.length > 0) throw new Error(`schedule fails the checks: ${problems.slice(0, 5).join('; ')}`);
        writeSchedules({ ...readSchedules(), [n]: schedule });
        console.log(`${n}: ${method}, ${Date.now() - started} ms`);
      } catch (error) {
        failed = true;
        console.error(`${n}: ${(error as Error).message}`);
      }
    }
  };
  await Promise.all(Array.from({ length: jobs }, worker));
  if (failed) process.exitCode = 1;
}

await main(process.argv.slice(2));
