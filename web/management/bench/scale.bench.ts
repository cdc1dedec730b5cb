// Scale benchmark: `npm run bench:scale` prints JSON. A swiss stage of 250 and one of 1,000 entries,
// each drawn and played through the stage manager as the open tournament runs it: streams on, the
// standings following every transaction and the statistics following the matches. Per field:
// - drawMs: the median of rounds 2–6, each from the manager's call to the standings written after it;
// - pairingMs: the pairing engine's own part of those same draws (the swiss mode's newRound);
// - resultMs: one saved result in round 6, from the manager's call to the standings written after it
//   (median of 101); resultSaveMs the manager's call alone.
// Set side by side in the one run: the draw's and the result's growth from 250 to 1,000 entries, and
// the draw at 1,000 entries over its pairing. A 250-entry stage is played once beforehand, unmeasured, so
// that both fields are timed with the code already compiled, not the first one with the compiler's work.
// The stage's standings are sorted by the petanque edition's swiss columns, as a new swiss stage of that
// edition is.
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';

import { setEngineLoggerFactory } from '../../modes/core';
import { SwissMode } from '../../modes/swiss/swiss-mode';
import type { Match, SetScore } from '../../store/records/entities';
import { ManagerFixture } from '../group-manager/manager-fixture';
import { TournamentStatistics } from '../statistics/tournament-statistics';

const SIZES = [250, 1_000] as const;
const ROUNDS = 6;
const TIMED_RESULTS = 101;

/** A small seeded generator, so every run plays the same tournament. */
function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

const EDITION = new URL('../../../assets/shared-assets/0/app-configurations/petanque/pel-app-config.json', import.meta.url);
const swissColumns = (JSON.parse(readFileSync(EDITION, 'utf8')) as { modes: { name: string; standingsColumns?: unknown[] }[] }).modes.find(
  (mode) => mode.name === 'swiss',
)!.standingsColumns!;

const median = (values: readonly number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;
const round1 = (value: number) => Math.round(value * 10) / 10;

/** The pairing engine's time, summed over its calls while a draw runs. */
let pairingMs = 0;
const pairing = SwissMode.prototype.newRound;
SwissMode.prototype.newRound = async function (this: SwissMode, ...args: Parameters<typeof pairing>) {
  const started = performance.now();
  try {
    return await pairing.apply(this, args);
  } finally {
    pairingMs += performance.now() - started;
  }
};

async function measure(size: number) {
  const random = seededRandom(size);
  const score = (): SetScore[][] => {
    const loser = Math.floor(random() * 13);
    return [[random() < 0.5 ? [13, loser] : [loser, 13]]];
  };
  const fixture = await ManagerFixture.create(true);
  const ids = Array.from({ length: size }, (_, i) => `e${i}`);
  const { stages, groupId } = await fixture.started('swiss', ids);
  await stages.updateStandingsConfig({ columns: swissColumns, direction: 'rtl', hidePaused: false, hideRemoved: true });
  const statistics = new TournamentStatistics(fixture.persistence.streams, fixture.reader);
  const commit = async () => {
    fixture.persistence.createTransaction();
    await fixture.persistence.standingsSettled();
  };
  await commit();

  const draws: number[] = [];
  const pairings: number[] = [];
  const saves: number[] = [];
  const results: number[] = [];
  // The start drew round 1: each round is played, then the next drawn.
  for (let round = 1; ; round++) {
    const open: Match[] = fixture.matches(groupId).at(-1)!.filter((match) => match.state === 'open');
    const timedFrom = round === ROUNDS ? open.length - TIMED_RESULTS : open.length;
    for (const [i, match] of open.entries()) {
      const started = performance.now();
      await fixture.play(stages, match, ...score());
      if (i < timedFrom) continue;
      saves.push(performance.now() - started);
      await commit();
      results.push(performance.now() - started);
    }
    await commit();
    if (round === ROUNDS) break;
    pairingMs = 0;
    const started = performance.now();
    await stages.newRound();
    await commit();
    draws.push(performance.now() - started);
    pairings.push(pairingMs);
  }
  const document = statistics.statistics$.value;
  statistics.destroy();
  return {
    entries: size,
    drawMs: round1(median(draws)),
    pairingMs: round1(median(pairings)),
    resultMs: round1(median(results)),
    resultSaveMs: round1(median(saves)),
    draws: draws.map(round1),
    matchesFinished: document?.numMatchesFinished,
  };
}

async function main(): Promise<void> {
  setEngineLoggerFactory(() => ({ debug: () => {}, info: () => {}, warn: () => {}, error: console.error }));
  console.log = () => undefined;
  await measure(SIZES[0]);
  const figures = [];
  for (const size of SIZES) figures.push(await measure(size));
  const [at250, at1000] = figures as [(typeof figures)[number], (typeof figures)[number]];
  const ratio = (a: number, b: number) => Number((a / b).toFixed(2));
  const aims = {
    drawGrowth: { ratio: ratio(at1000.drawMs, at250.drawMs), atMost: 5 },
    resultGrowth: { ratio: ratio(at1000.resultMs, at250.resultMs), atMost: 2 },
    drawOverPairingAt1000: { ratio: ratio(at1000.drawMs, at1000.pairingMs), atMost: 2 },
  };
  process.stdout.write(
    JSON.stringify(
      {
        machineLoad: loadavg().map((value) => Number(value.toFixed(1))),
        figures,
        aims: Object.fromEntries(Object.entries(aims).map(([name, aim]) => [name, { ...aim, met: aim.ratio <= aim.atMost }])),
      },
      null,
      2,
    ) + '\n',
  );
}

await main();
