// Times the fixed-shape draws at the largest sizes a club meets: npx tsx web/modes/bench/fixed-shapes-bench.ts
import { seededRandom, type Seed, type TournamentModeBase } from '../core';
import { playOut } from '../core/testing/play-out';
import { DoubleEliminationMode } from '../double-elimination';
import { EliminationMode, EliminationSeeding, SeparationOrder } from '../elimination';
import { PoulesService, SnakeDrawService } from '../poules';
import { RoundRobinDraw } from '../round-robin';

const ids = (n: number) => Array.from({ length: n }, (_, i) => `entry-${i}`);

function time(repeat: number, run: () => unknown): number {
  const start = performance.now();
  for (let i = 0; i < repeat; i++) run();
  return Number(((performance.now() - start) / repeat).toFixed(3));
}

async function timePlayOut(mode: TournamentModeBase, seed: Seed): Promise<number> {
  const start = performance.now();
  await playOut(mode, seed, seededRandom(1));
  return Number((performance.now() - start).toFixed(1));
}

const groups = Array.from({ length: 16 }, (_, g) => ids(8).map((id) => `${g}-${id}`));
const report = {
  msPerCall: {
    roundRobinCycle60: time(20, () => RoundRobinDraw.calculateFull(ids(60), 0)),
    separationOrder16x8: time(20, () => SeparationOrder.createSeparationOrder(groups)),
    eliminationSeed256: time(100, () => EliminationSeeding.createFromTable(ids(256))),
    snakeDistribution400: time(100, () => PoulesService.snakeDistribution(ids(400))),
    snakeRound200: time(100, () => SnakeDrawService.calculateRound(ids(200), ids(200).map(() => 1), 7)),
  },
  msToPlayOut: {
    elimination256: await timePlayOut(new EliminationMode(), EliminationSeeding.createFromTable(ids(256))),
    doubleElimination64: await timePlayOut(new DoubleEliminationMode(), EliminationSeeding.createFromTable(ids(64))),
  },
};
console.log(JSON.stringify(report, null, 2));
