// Store benchmark: builds tournaments of the given chain sizes (transactions;
// 1,000, 10,000 and 50,000 unless sizes are given) and times the steps of
// opening each, a dump, and one live change with no stream and under 200 streams.
// Each size's line gives the open beside `JSON.parse` of the same text as a ratio.
// Run: npm run bench:store [-- 50000 ...]
import { loadavg } from 'node:os';
import { PerformanceObserver } from 'node:perf_hooks';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import type { Subscription } from 'rxjs';
import { seededRandom } from '../../modes/core';
import { ChangeHandler } from '../transactions/change-handler';
import * as C from '../changes/changes';
import { createTournamentRecord } from '../records/records';
import {
  newMatch,
  openTestStore,
  player,
  TEST_TOURNAMENT_ID,
  type TestStore,
} from '../testing/store-test-fixture';
import { TournamentDatabase } from '../database/tournament-database';
import { TournamentReader } from '../reader/tournament-reader';
import { TournamentStreams } from '../reader/tournament-streams';
import { validateTransactionChain } from '../transactions/transaction-chain';
import type { Transaction } from '../transactions/transaction';
import { setEngineLoggerFactory } from '../../modes/core';
import type { StandingsFollower } from '../persistence/standings-follower';
import type { TournamentDbService } from '../event-log/tournament-db-service';
import { TournamentLoaderService } from '../tournament-service/tournament-loader';
import type { TournamentManagerApi } from '../tournament-service/tournament-service-ports';

const DISCIPLINES = 4;
const PLAYERS_PER_DISCIPLINE = 32;
/** Transactions per discipline and round: the round with its matches, then announce and result per match. */
const TRANSACTIONS_PER_ROUND = 1 + PLAYERS_PER_DISCIPLINE;
const DEFAULT_SIZES = [1_000, 10_000, 50_000];
const COURTS = 16;
const REPEATS = 5;
const TID = TEST_TOURNAMENT_ID;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return Number(sorted[Math.floor(sorted.length / 2)]!.toFixed(2));
}

// Every timed run starts on a collected heap, so one run does not pay for the garbage of the one before.
setFlagsFromString('--expose-gc');
const collectGarbage = runInNewContext('gc') as () => void;

interface Timing {
  ms: number;
  cpuMs: number;
  /** The pauses of the script engine's garbage collections during the run. */
  gcMs: number;
}

// The collections' pauses, as the engine reports them (after the run, in a later task).
const gcPauses: { start: number; ms: number }[] = [];
new PerformanceObserver((list) => {
  for (const entry of list.getEntries()) gcPauses.push({ start: entry.startTime, ms: entry.duration });
}).observe({ entryTypes: ['gc'] });

/** One run on a collected heap: its wall time, and the processor time of the process (all threads). */
async function sample(run: () => unknown | Promise<unknown>): Promise<Timing> {
  collectGarbage();
  const start = performance.now();
  const cpuStart = process.cpuUsage();
  await run();
  const cpu = process.cpuUsage(cpuStart);
  const end = performance.now();
  await new Promise((resolve) => setTimeout(resolve, 0));
  const gcMs = gcPauses
    .filter((pause) => pause.start >= start && pause.start < end)
    .reduce((sum, pause) => sum + pause.ms, 0);
  return { ms: end - start, cpuMs: (cpu.user + cpu.system) / 1000, gcMs };
}

const medianTiming = (samples: Timing[]): Timing => ({
  ms: median(samples.map((s) => s.ms)),
  cpuMs: median(samples.map((s) => s.cpuMs)),
  gcMs: median(samples.map((s) => s.gcMs)),
});

/** The median wall time of the runs, each on a collected heap. */
async function timed(run: () => unknown | Promise<unknown>, repeats = REPEATS): Promise<number> {
  const samples: Timing[] = [];
  for (let i = 0; i < repeats; i++) samples.push(await sample(run));
  return medianTiming(samples).ms;
}

/**
 * A step and its floor, run in turns, so that both see the machine as it is at the same moments;
 * the medians of each.
 */
async function timedBesideFloor(
  runs: { floor: () => unknown; step: () => unknown | Promise<unknown> },
  repeats: number,
): Promise<{ floor: Timing; step: Timing }> {
  const floor: Timing[] = [];
  const step: Timing[] = [];
  for (let i = 0; i < repeats; i++) {
    floor.push(await sample(runs.floor));
    step.push(await sample(runs.step));
  }
  return { floor: medianTiming(floor), step: medianTiming(step) };
}

/** Turns of the open beside its floor: more for small chains, which a moment of noise sways most. */
const openRepeats = (transactions: number) => (transactions > 20_000 ? 7 : 15);

/** Every operation closes its own transaction, as the 100 ms close would at a club's pace. */
async function buildTournament(rounds: number): Promise<TestStore> {
  let clock = Date.UTC(2026, 4, 1, 9);
  const store = openTestStore({
    manualMode: true,
    timestampGenerator: { now: () => (clock += 1000) },
  });
  const { writer, changeHandler } = store;
  const close = () => changeHandler.createTransaction();
  const random = seededRandom(7);
  await writer.addTournament(
    createTournamentRecord(
      { _id: TID, sport: 'petanque', name: 'Bench Open' },
      new Date(clock).toISOString(),
    ),
  );
  await writer.addCourts(
    Array.from({ length: COURTS }, (_, i) => ({
      _id: `court${i + 1}`,
      number: i + 1,
      name: String(i + 1),
    })),
  );
  close();
  for (let d = 0; d < DISCIPLINES; d++) {
    const discipline = await writer.addDiscipline(TID, {
      name: `Discipline ${d + 1}`,
      shortName: `D${d + 1}`,
      entryType: 'single',
    });
    const stage = await writer.addStage(TID, [discipline._id], {
      name: 'Swiss',
      tournamentMode: 'swiss',
      options: {},
      standingsConfig: {},
    });
    const group = await writer.addGroup(TID, [discipline._id], stage._id, {
      name: 'COMMON-QUALIFICATION',
      state: 'running',
    });
    const ids = Array.from({ length: PLAYERS_PER_DISCIPLINE }, (_, i) => `d${d}p${i}`);
    await writer.addEntriesToDiscipline(
      ids.map((id) => player(id)),
      TID,
      discipline._id,
      stage._id,
      group._id,
    );
    close();
    for (let r = 0; r < rounds; r++) {
      const round = await writer.addRound(TID, stage._id, group._id, group.order, { index: r });
      const order = [...ids].sort(() => random() - 0.5);
      const pairs = Array.from({ length: order.length / 2 }, (_, i) =>
        newMatch(`${round._id}-${i}`, [order[2 * i]!, order[2 * i + 1]!]),
      );
      const matches = await writer.addMatches(TID, stage._id, group._id, round._id, r, pairs);
      close();
      for (const [i, match] of matches.entries()) {
        const court = `court${(i % COURTS) + 1}`;
        await writer.addActiveMatch(court, match._id, true);
        close();
        const left = Math.floor(random() * 14);
        await writer.updateMatch(match._id, {
          encounters: [[[left, 13]]],
          points: [0, 1],
          winner: 1,
          state: 'played',
          endTime: new Date(clock).toISOString(),
        });
        await writer.removeActiveMatch(TID, court);
        close();
      }
    }
  }
  return store;
}

function openDatabase(): {
  db: TournamentDatabase;
  handler: ChangeHandler;
  reader: TournamentReader;
  streams: TournamentStreams;
} {
  const db = new TournamentDatabase(TID, false);
  const reader = new TournamentReader(db);
  const streams = new TournamentStreams(db, reader);
  return { db, reader, streams, handler: new ChangeHandler(db, streams, { manualMode: true }) };
}

// The standings of the opened tournament are computed by the management's calculator, measured by
// its own benchmark (bench:standings); the store cannot reach it, so here they follow nothing.
const NO_STANDINGS: StandingsFollower = {
  triggersRecalculation: () => false,
  recalculateFromTransaction: async () => undefined,
  recalculateTournament: async () => undefined,
};

/**
 * Opens the tournament as the tournament service does: the loader checks the chain and has a new
 * engine instance replay it with streams off. The stored chain is the parsed text here, where the
 * application reads it from the event-log database.
 */
function tournamentLoader(): TournamentLoaderService<TournamentManagerApi> {
  const refuse = () => Promise.reject(new Error('not part of opening a sound chain'));
  return new TournamentLoaderService<TournamentManagerApi>({
    db: {} as TournamentDbService,
    clock: { now: () => Date.now() },
    standings: NO_STANDINGS,
    createManager: (_persistence, tournamentId) => ({ tournamentId }) as TournamentManagerApi,
    dialogs: { resolveConflict: refuse },
    router: { navigate: refuse },
  });
}

/** About 200 streams of the kinds the workspace keeps open. */
function subscribeStreams(reader: TournamentReader, streams: TournamentStreams): Subscription[] {
  const subscriptions: Subscription[] = [];
  const keep = (stream: { subscribe(): Subscription }) => subscriptions.push(stream.subscribe());
  const groups = reader.groupsByTournament(TID);
  const stages = reader.stagesByTournament(TID);
  keep(streams.tournament(TID));
  keep(streams.disciplines(TID));
  keep(streams.activeStages(TID));
  keep(streams.nextMatchesByTournament(TID, { limit: 16 }));
  keep(streams.courtIdsByTournament(TID));
  keep(streams.unannouncedActiveMatches(TID));
  keep(streams.anyMatchTrigger());
  for (const group of groups) {
    keep(streams.standingsByGroup(group._id));
    keep(streams.roundIdsByGroup(group._id));
    keep(streams.currentRoundNumByGroup(group._id));
    keep(streams.groupById(group._id));
  }
  for (const stage of stages) keep(streams.disciplineNameByStage(stage._id));
  for (const court of reader.courtsByTournament(TID)) keep(streams.courtById(court._id));
  const lastRound = reader.roundsByGroup(groups[0]!._id).at(-1)!;
  const recent = groups
    .flatMap((g) => reader.roundsByGroup(g._id).slice(-1))
    .flatMap((r) => reader.matchesByRound(r._id));
  keep(streams.matchesByRound(lastRound._id));
  for (const match of recent) {
    keep(streams.matchById(match._id));
    keep(streams.reannouncementsByMatch(match._id));
    if (subscriptions.length >= 200) break;
  }
  for (const entry of reader.entriesByDiscipline(stages[0]!.disciplineIds[0]!)) {
    if (subscriptions.length >= 200) break;
    keep(streams.activeMatchesByEntry(entry._id));
  }
  return subscriptions;
}

/** Rounds per discipline that give a chain of about the given number of transactions. */
function roundsFor(size: number): number {
  return Math.max(1, Math.round((size / DISCIPLINES - 1) / TRANSACTIONS_PER_ROUND));
}

async function measure(size: number) {
  const buildStart = performance.now();
  // Only the chain text is kept: the store that wrote it would weigh on every collection.
  const text = JSON.stringify(
    (await buildTournament(roundsFor(size))).changeHandler.getTransactionLog(),
  );
  const buildMs = Number((performance.now() - buildStart).toFixed(0));
  const transactions: Transaction[] = JSON.parse(text);
  const changes = transactions.reduce((n, t) => n + t.changes.length, 0);

  const chainCheckMs = await timed(() => validateTransactionChain([...transactions]));
  const replayMs = await timed(async () => {
    const { handler } = openDatabase();
    await handler.replayTransactions(transactions, { force: true, emit: false });
  });
  // Opening as a whole, as the tournament service opens: parse the stored chain, then the loader.
  const loader = tournamentLoader();
  const { floor: jsonParse, step: open } = await timedBesideFloor(
    {
      floor: () => JSON.parse(text),
      step: async () => {
        const chain = JSON.parse(text) as Transaction[];
        const loaded = await loader.loadTournament(TID, {
          resolveConflicts: true,
          transactions: chain,
        });
        if (loaded.error) throw new Error('broken chain');
        loaded.persistence.destroy();
      },
    },
    openRepeats(transactions.length),
  );
  const opening = openDatabase();
  await opening.handler.replayTransactions(transactions, { force: true, emit: false });
  const head = [
    opening.handler.lastTransactionNumber,
    opening.handler.lastTransactionTimestamp,
    opening.handler.lastInternalId ?? '',
  ] as const;
  const dumpMs = await timed(() => opening.db.dump('bench', 'petanque', ...head));

  let flip = 0;
  const target = opening.reader.matchesByRound(
    opening.reader.roundsByGroup(opening.reader.groupsByTournament(TID)[0]!._id).at(-1)!._id,
  )[0]!;
  const applyOnce = () =>
    opening.handler.applyChange(
      C.UPDATE_MATCH.create(target._id, { points: [flip % 2, ++flip % 2], state: 'played' }),
    );
  const applyWithoutStreamsMs = await timed(applyOnce, 21);

  opening.db.setStreamsEnabled(true);
  const subscriptions = subscribeStreams(opening.reader, opening.streams);
  const liveApplyChangeMs = await timed(applyOnce, 21);
  subscriptions.forEach((s) => s.unsubscribe());

  return {
    machineLoad: Number(loadavg()[0]!.toFixed(1)),
    transactions: transactions.length,
    changes,
    jsonBytes: text.length,
    entries: DISCIPLINES * PLAYERS_PER_DISCIPLINE,
    buildMs,
    jsonParseMs: jsonParse.ms,
    chainCheckMs,
    replayIntoEmptyDatabaseMs: replayMs,
    openMs: open.ms,
    openMicrosPerTransaction: Number(((open.ms * 1000) / transactions.length).toFixed(1)),
    ratioOpenToJsonParse: Number((open.ms / jsonParse.ms).toFixed(1)),
    garbageCollectionMs: { jsonParse: jsonParse.gcMs, open: open.gcMs },
    cpu: {
      jsonParseMs: jsonParse.cpuMs,
      openMs: open.cpuMs,
      ratioOpenToJsonParse: Number((open.cpuMs / jsonParse.cpuMs).toFixed(1)),
    },
    dumpMs,
    applyChangeMs: {
      withoutStreams: applyWithoutStreamsMs,
      with200Streams: liveApplyChangeMs,
      streams: subscriptions.length,
    },
  };
}

/** The sizes named on the command line, else the default ones. */
function requestedSizes(): number[] {
  const args = process.argv.slice(2);
  if (args.length === 0) return DEFAULT_SIZES;
  return args.map((arg) => {
    const size = Number(arg);
    if (!Number.isInteger(size) || size < 1) throw new Error(`Not a chain size: ${arg}`);
    return size;
  });
}

async function main(): Promise<void> {
  // The loader's log lines would land between the figures.
  setEngineLoggerFactory(() => ({ debug: () => {}, info: () => {}, warn: () => {}, error: console.error }));
  const results = [];
  for (const size of requestedSizes()) {
    const result = await measure(size);
    const live = result.applyChangeMs;
    console.error(
      `${result.transactions} transactions: open ${result.openMs} ms = ${result.ratioOpenToJsonParse}× JSON.parse ` +
        `${result.jsonParseMs} ms (cpu ${result.cpu.openMs} ms = ${result.cpu.ratioOpenToJsonParse}×; ` +
        `collector pauses ${result.garbageCollectionMs.open} ms in the open, ` +
        `${result.garbageCollectionMs.jsonParse} ms in the parse); ` +
        `live change ${live.withoutStreams} ms without streams, ${live.with200Streams} ms with ${live.streams}; ` +
        `machine load ${result.machineLoad}`,
    );
    results.push(result);
  }
  const [smaller, larger] = [
    results.find((r) => r.transactions >= 9_000 && r.transactions <= 11_000),
    results.find((r) => r.transactions >= 45_000),
  ];
  // Open time per transaction at the larger size over that at the smaller one; 1 is linear.
  const growthOf = (time: (r: typeof larger & object) => number) =>
    smaller && larger
      ? Number(
          (time(larger) / larger.transactions / (time(smaller) / smaller.transactions)).toFixed(2),
        )
      : undefined;
  const growth = growthOf((r) => r.openMs);
  const cpuGrowth = growthOf((r) => r.cpu.openMs);
  console.log(
    JSON.stringify(
      {
        aims: {
          open50kBelowMs: 1500,
          open10kBelowMs: 300,
          ratioToJsonParseAtMost: 4,
          liveChangeWith200StreamsAtMostMs: 2,
          growthAtMost: 1.2,
        },
        results,
        ...(growth === undefined
          ? {}
          : { growthFrom10kTo50k: growth, cpuGrowthFrom10kTo50k: cpuGrowth }),
      },
      null,
      2,
    ),
  );
}

await main();
