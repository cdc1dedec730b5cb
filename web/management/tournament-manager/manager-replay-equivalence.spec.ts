// Random runs of tournament manager operations in every mode: after each run the live engine,
// standings rows included, must equal the engine a reopen rebuilds from the JSON of its chain.
import { seededRandom, type RandomSource, type TournamentMode } from '../../modes/core';
import type { Match, SetScore } from '../../store/records/entities';
import { generateId } from '../../store/records/ids';
import { PersistenceService } from '../../store/persistence/persistence-service';
import { player } from '../../store/testing/store-test-fixture';
import { TournamentDatabase } from '../../store/database/tournament-database';
import { validateTransactionChain } from '../../store/transactions/transaction-chain';
import { engineState, replayedCopy } from '../testing/replayed-copy';
import { TournamentManager } from './tournament-manager';
import { StandingsCalculator } from '../standings/standings-calculator';

interface Engine {
  persistence: PersistenceService;
  manager: TournamentManager;
}

interface Run {
  random: RandomSource;
  tournamentId: string;
  disciplineId: string;
  mode: TournamentMode;
  players: number;
  nextPlayer: number;
}

const MODES: readonly [TournamentMode, Record<string, unknown>, number][] = [
  ['swiss', {}, 8],
  ['round_robin', {}, 6],
  ['rounds', {}, 8],
  ['snake_draw', {}, 8],
  ['last_one_standing', {}, 8],
  ['monster_dyp', { numPlayersPerTeam: 2 }, 10],
  ['whist', {}, 8],
  ['elimination', {}, 8],
  ['double_elimination', {}, 8],
  ['direct_playoffs', {}, 6],
  ['lord_have_mercy', { numPlayersPerTeam: 2 }, 8],
  ['poules', {}, 4],
];

/**
 * What a mode may refuse in a random run: the run asks for rounds, late entries and corrections
 * whether or not the mode allows them. Any other error is a fault.
 */
const REFUSALS = [
  /PEL_CORE-ERROR-/,
  /no whist schedule/i,
  /no new round/i,
  /not possible/i,
  /not allowed/i,
  /not ready/i,
  /already started/i,
  /not running/i,
  /not enough/i,
  /not assigned/i,
  /poule/i,
];

let clock = Date.UTC(2026, 4, 1);

function openEngine(tournamentId: string): Engine {
  const persistence = new PersistenceService(new TournamentDatabase(tournamentId, false), {
    manualMode: true, standings: StandingsCalculator,
    timestampGenerator: { now: () => (clock += 1000) },
  });
  return { persistence, manager: new TournamentManager(tournamentId, persistence) };
}

const pick = <T>(run: Run, list: readonly T[]): T | undefined =>
  list.length ? list[Math.floor(run.random() * list.length)] : undefined;

function score(run: Run): SetScore[][] {
  const winner = 7 + Math.floor(run.random() * 7);
  const loser = Math.floor(run.random() * winner);
  return [[run.random() < 0.5 ? [winner, loser] : [loser, winner]] as unknown as SetScore[]];
}

type Operation = (engine: Engine, run: Run) => Promise<unknown>;

function matchesIn(engine: Engine, run: Run, ...states: Match['state'][]): Match[] {
  return engine.persistence.reader.matchesByDiscipline(run.disciplineId).filter((m) => states.includes(m.state));
}

function stageOf(engine: Engine, run: Run) {
  return engine.persistence.reader.stagesByDiscipline(run.disciplineId).at(-1);
}

function entriesOf(engine: Engine, run: Run): string[] {
  return engine.persistence.reader.entryIdsByDiscipline(run.disciplineId, { includeDeactivated: true });
}

const OPERATIONS: readonly [string, number, Operation][] = [
  ['result', 8, async (engine, run) => {
    const match = pick(run, matchesIn(engine, run, 'open', 'planned', 'running'));
    if (match) await engine.manager.saveMatchResult(match._id, score(run), true);
  }],
  ['correction', 2, async (engine, run) => {
    const match = pick(run, matchesIn(engine, run, 'played'));
    if (match) await engine.manager.saveMatchResult(match._id, score(run), true);
  }],
  ['live score', 1, async (engine, run) => {
    const match = pick(run, matchesIn(engine, run, 'open', 'running'));
    if (match) await engine.manager.saveLiveMatchResult(match._id, score(run));
  }],
  ['reset', 2, async (engine, run) => {
    const match = pick(run, matchesIn(engine, run, 'played'));
    if (match) await engine.manager.resetMatch(match._id);
  }],
  ['new round', 3, async (engine, run) => {
    const stage = stageOf(engine, run);
    if (stage?.state === 'running') await engine.manager.newRound(stage._id);
  }],
  ['remove last round', 1, async (engine, run) => {
    const stage = stageOf(engine, run);
    if (stage?.state === 'running') await engine.manager.removeLastRound(stage._id);
  }],
  ['late entry', 1, async (engine, run) => {
    await engine.manager.addEntriesToDiscipline([player(`late${run.nextPlayer++}`)], run.disciplineId);
  }],
  ['remove entry', 1, async (engine, run) => {
    const entryId = pick(run, entriesOf(engine, run));
    if (entryId) await engine.manager.removeEntryFromDiscipline(entryId, run.disciplineId);
  }],
  ['pause', 1, async (engine, run) => {
    const entryId = pick(run, entriesOf(engine, run));
    if (entryId) await engine.manager.pauseEntry(entryId, run.random() < 0.5);
  }],
  ['unpause', 1, async (engine, run) => {
    const entryId = pick(run, entriesOf(engine, run));
    if (entryId) await engine.manager.unpauseEntry(entryId);
  }],
  ['deactivate', 1, async (engine, run) => {
    const entryId = pick(run, entriesOf(engine, run));
    if (entryId) await engine.manager.deactivateEntry(entryId, [run.disciplineId]);
  }],
  ['reactivate', 1, async (engine, run) => {
    const entryId = pick(run, entriesOf(engine, run));
    if (entryId) await engine.manager.reactivateEntry(entryId, [run.disciplineId]);
  }],
  ['add courts', 1, ({ manager }, run) => manager.addCourts(1 + Math.floor(run.random() * 2))],
  ['ensure courts', 1, ({ manager }, run) => manager.ensureCourts(1 + Math.floor(run.random() * 4))],
  ['remove court', 1, async (engine, run) => {
    const court = pick(run, engine.persistence.reader.courtsByTournament(run.tournamentId));
    if (court) await engine.manager.removeCourts([court._id]);
  }],
  ['place match', 1, async (engine, run) => {
    const court = pick(run, engine.persistence.reader.courtsByTournament(run.tournamentId));
    const match = pick(run, matchesIn(engine, run, 'open'));
    if (court && match) await engine.manager.assignMatch(match._id, court._id);
  }],
  ['delete and restart stage', 1, async (engine, run) => {
    const stage = stageOf(engine, run);
    if (!stage) return;
    await engine.manager.deleteStage(stage._id);
    const { tournamentMode, options, standingsConfig, name } = stage;
    const again = await engine.manager.addStage(name, tournamentMode, standingsConfig, options, [run.disciplineId]);
    await engine.manager.addEntriesToDiscipline(newPlayers(run), run.disciplineId, again._id);
    await engine.manager.startStages([again._id], { skipGroupCreation: true });
  }],
];

const WEIGHTED = OPERATIONS.flatMap((operation) => Array.from({ length: operation[1] }, () => operation));

const newPlayers = (run: Run) => Array.from({ length: run.players }, () => player(`p${run.nextPlayer++}`));

async function begin(run: Run, options: Record<string, unknown>): Promise<Engine> {
  const engine = openEngine(run.tournamentId);
  await engine.manager.createTournament('petanque', { state: 'check-in' });
  const discipline = await engine.manager.addDisciplineWithStage('Main', 'M', run.mode, 'single', run.mode, options, {});
  run.disciplineId = discipline._id;
  await engine.manager.addEntriesToDiscipline(newPlayers(run), discipline._id);
  await engine.manager.startStages([stageOf(engine, run)!._id], { skipGroupCreation: true });
  engine.persistence.createTransaction();
  return engine;
}

/** Undo as the tournament service does it: the chain is cut after a version and the tournament reopened. */
async function undo(engine: Engine, run: Run): Promise<Engine> {
  const log = engine.persistence.changeHandler.getTransactionLog();
  const version = Math.floor(run.random() * log.length);
  const kept = JSON.parse(JSON.stringify(log.filter((t) => t.number <= version)));
  engine.persistence.destroy();
  const reopened = openEngine(run.tournamentId);
  await reopened.persistence.loadTournament(kept);
  return reopened;
}

async function randomRun(mode: TournamentMode, options: Record<string, unknown>, players: number, seed: number) {
  const run: Run = { random: seededRandom(seed), tournamentId: generateId(), disciplineId: '', mode, players, nextPlayer: 0 };
  vi.spyOn(Math, 'random').mockImplementation(seededRandom(seed * 7919));
  let engine = await begin(run, options);
  const performed = new Map<string, number>();
  for (let step = 0; step < 60; step++) {
    const [name, , operation] = run.random() < 0.04 ? (['undo', 0, undefined] as const) : pick(run, WEIGHTED)!;
    try {
      if (operation) await operation(engine, run);
      else engine = await undo(engine, run);
      performed.set(name, (performed.get(name) ?? 0) + 1);
    } catch (error) {
      const message = error instanceof Error ? `${error.name} ${error.message}` : String(error);
      if (!REFUSALS.some((refusal) => refusal.test(message))) throw new Error(`${name} at step ${step}: ${message}`);
    }
    // The operation's changes close into a transaction, as the autosave does; the standings
    // follow it in the background, sometimes still running when the next operation starts.
    engine.persistence.createTransaction();
    if (run.random() < 0.5) await engine.persistence.standingsSettled();
  }
  return { engine, run, performed };
}

afterEach(() => vi.restoreAllMocks());

describe('manager operations replay to the live state', () => {
  it.each(MODES.flatMap(([mode, options, players]) => [1, 2, 3].map((seed) => [mode, seed, options, players] as const)))(
    '%s, seed %i',
    async (mode, seed, options, players) => {
      const { engine, run, performed } = await randomRun(mode, options, players, seed);
      const log = engine.persistence.changeHandler.getTransactionLog();
      expect(validateTransactionChain(log)).toEqual({ isValid: true });
      const copy = await replayedCopy(engine.persistence, run.tournamentId);
      expect(engineState(copy, run.tournamentId)).toEqual(engineState(engine.persistence, run.tournamentId));
      expect(performed.get("result")).toBeGreaterThan(0);
    },
  );
});
