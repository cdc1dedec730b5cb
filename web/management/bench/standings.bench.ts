// Standings benchmark: run with `npx tsx web/management/bench/standings.bench.ts`.
// Prints one JSON record: the time of a full recalculation over about 256 entries and 1,000 matches
// in several groups and modes, and how many rows one result writes inside and outside its group.
import type { TournamentMode } from '../../modes/core';
import type { Change } from '../../store/changes/changes';
import type { MatchSide, SetScore, StandingsRow } from '../../store/records/entities';
import { StandingsCalculator } from '../standings/standings-calculator';
import { TournamentFixture } from '../testing/tournament-fixture';

/** A small seeded generator, so every run measures the same tournament. */
function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const random = seededRandom(20261215);

function shuffled<T>(list: readonly T[]): T[] {
  const copy = [...list];
  for (let i = copy.length - 1; i > 0; i--) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j]!, copy[i]!];
  }
  return copy;
}

function score(): SetScore[][] {
  const loser = Math.floor(random() * 13);
  return [[random() < 0.5 ? [13, loser] : [loser, 13]]];
}

interface GroupPlan {
  mode: TournamentMode;
  entries: number;
  rounds: number;
  teamSize?: number;
}

/** Several modes: a swiss field, round-robin pools, a monster DYP, a knock-out bracket and poules. */
const PLAN: GroupPlan[] = [
  { mode: 'swiss', entries: 64, rounds: 9 },
  { mode: 'round_robin', entries: 16, rounds: 15 },
  { mode: 'round_robin', entries: 16, rounds: 15 },
  { mode: 'round_robin', entries: 16, rounds: 15 },
  { mode: 'rounds', entries: 16, rounds: 15 },
  { mode: 'monster_dyp', entries: 48, rounds: 10, teamSize: 2 },
  { mode: 'elimination', entries: 32, rounds: 6 },
  ...Array.from({ length: 8 }, (): GroupPlan => ({ mode: 'poules', entries: 4, rounds: 3 })),
];

async function build(): Promise<{ fixture: TournamentFixture; lastSwissMatch: string; swissGroup: string; matches: number }> {
  const fixture = await TournamentFixture.create();
  let matches = 0;
  let next = 0;
  let lastSwissMatch = '';
  let swissGroup = '';
  for (const plan of PLAN) {
    const ids = Array.from({ length: plan.entries }, () => `e${next++}`);
    const { groupId } = await fixture.addGroup(plan.mode, ids, {
      columns: [
        { _id: 'points', sort: true, visible: true },
        { _id: 'bh1', sort: true, visible: true },
        { _id: 'goalsDiff', sort: true, visible: true },
      ],
    });
    if (plan.mode === 'swiss') swissGroup = groupId;
    for (let index = 0; index < plan.rounds; index++) {
      const order = shuffled(ids);
      const size = (plan.teamSize ?? 1) * 2;
      const pairs: MatchSide[][] = [];
      for (let i = 0; i + size <= order.length; i += size) {
        const side = (from: number) => (plan.teamSize ? order.slice(from, from + plan.teamSize) : order[from]!);
        pairs.push([side(i), side(i + size / 2)]);
      }
      if (plan.mode === 'poules') pairs.splice(2);
      const added = await fixture.addRound(groupId, index, pairs);
      for (const match of added) await fixture.play(match._id, ...score());
      matches += added.length;
      if (plan.mode === 'swiss') lastSwissMatch = added.at(-1)!._id;
    }
  }
  fixture.persistence.createTransaction();
  return { fixture, lastSwissMatch, swissGroup, matches };
}

async function main(): Promise<void> {
  console.log = () => undefined;
  const { fixture, lastSwissMatch, swissGroup, matches } = await build();
  const entries = PLAN.reduce((sum, plan) => sum + plan.entries, 0);

  let started = performance.now();
  await StandingsCalculator.recalculateTournament(fixture.persistence, fixture.tournamentId);
  const firstMs = performance.now() - started;

  const runs = 20;
  started = performance.now();
  for (let i = 0; i < runs; i++) await StandingsCalculator.recalculateTournament(fixture.persistence, fixture.tournamentId);
  const steadyMs = (performance.now() - started) / runs;

  const written: StandingsRow[] = [];
  const applyChange = fixture.persistence.changeHandler.applyChange.bind(fixture.persistence.changeHandler);
  fixture.persistence.changeHandler.applyChange = (change: Change, log?: boolean) => {
    if (change.change === 'UPDATE_STANDINGS') written.push(...change.standings);
    return applyChange(change, log);
  };
  await fixture.play(lastSwissMatch, [[0, 13]]);
  started = performance.now();
  fixture.persistence.createTransaction();
  await fixture.persistence.standingsSettled();
  const afterResultMs = performance.now() - started;

  process.stdout.write(
    JSON.stringify({
      entries,
      groups: PLAN.length,
      matches,
      firstRecalculationMs: Number(firstMs.toFixed(2)),
      recalculationMs: Number(steadyMs.toFixed(2)),
      recalculationAfterOneResultMs: Number(afterResultMs.toFixed(2)),
      rowsWrittenInAffectedGroup: written.filter((row) => row.groupId === swissGroup).length,
      rowsWrittenOutsideAffectedGroup: written.filter((row) => row.groupId !== swissGroup).length,
    }) + '\n',
  );
}

void main();
