import { describe, expect, it } from 'vitest';

import { SNAKE_DRAW_BUCKET, SNAKE_DRAW_BUCKET_FIRST, SNAKE_DRAW_BUCKET_SECOND, seededRandom, type StageOptions, type TournamentMode } from '../../modes/core';
import type { Match, MatchSide, SetScore } from '../../store/records/entities';
import type { Transaction } from '../../store/transactions/transaction';
import { TournamentFixture } from '../testing/tournament-fixture';
import { StandingsCalculator } from './standings-calculator';

const TWO_ENCOUNTERS: Partial<StageOptions> = {
  matchConfigurations: [
    { name: 'Singles', draw: true, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false },
    { name: 'Doubles', draw: true, numPoints: 11, numSets: 2, twoAhead: false, quickEntry: false },
  ],
};

interface Plan {
  name: string;
  mode: TournamentMode;
  entries: number;
  /** Entries per side; above 1 the sides are teams credited under their members and the team key. */
  teamSize: number;
  options: Partial<StageOptions>;
  seed: number;
  /** The sort columns; by default points, Buchholz and Sonneborn-Berger. */
  sortBy?: string[];
}

const PLANS: Plan[] = [
  { name: 'a swiss field with byes', mode: 'swiss', entries: 11, teamSize: 1, options: {}, seed: 1 },
  { name: 'rated byes, close matches and half points', mode: 'swiss', entries: 9, teamSize: 1, seed: 2, options: { byeRating: true, useCloseMatchRating: true, closeMatchDifference: 2, closeMatchPointsWin: 1.5, closeMatchPointsLoose: 0.5, pointsForDraw: 0.5 } },
  { name: 'two encounters with drawn matches', mode: 'round_robin', entries: 8, teamSize: 1, options: TWO_ENCOUNTERS, seed: 3 },
  { name: 'teams drawn afresh each round', mode: 'monster_dyp', entries: 14, teamSize: 2, options: { numPlayersPerTeam: 2 } as Partial<StageOptions>, seed: 4 },
  // Points alone leave many ties, which the head-to-head decides where the tied entries met.
  { name: 'ties decided head-to-head', mode: 'swiss', entries: 12, teamSize: 1, options: {}, seed: 5, sortBy: ['points'] },
];

/** What one step of the day does: the organiser's usual writes, in a seeded mix. */
type Step = 'play' | 'correct' | 'clear' | 'resides' | 'reorder' | 'newRound' | 'removeRound' | 'deactivate' | 'reactivate' | 'repot' | 'undo';
const STEPS: Step[] = [
  'play', 'play', 'play', 'play', 'correct', 'correct', 'clear', 'resides', 'reorder', 'newRound', 'removeRound', 'deactivate', 'reactivate', 'repot', 'undo',
];

function membersSorted(row: object): object {
  return Object.fromEntries(Object.entries(row).sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)));
}

class Day {
  readonly chain: Transaction[] = [];
  private readonly random: () => number;
  private round = 0;

  private constructor(
    readonly fixture: TournamentFixture,
    readonly stageId: string,
    readonly groupId: string,
    private readonly ids: string[],
    private readonly plan: Plan,
  ) {
    this.random = seededRandom(plan.seed);
  }

  static async start(plan: Plan): Promise<Day> {
    const fixture = await TournamentFixture.create();
    const ids = Array.from({ length: plan.entries }, (_, i) => `e${i}`);
    const { stageId, groupId } = await fixture.addGroup(plan.mode, ids, {
      options: plan.options,
      columns: (plan.sortBy ?? ['points', 'bh1', 'sb']).map((_id) => ({ _id, sort: true, visible: true })),
    });
    const day = new Day(fixture, stageId, groupId, ids, plan);
    await day.commit();
    return day;
  }

  /** The standings as written while the calculator follows the day, and as a calculation from nothing gives them. */
  standings(): { followed: string; fresh: string } {
    const written = this.fixture.reader.standingsByGroup(this.groupId, { includeDeactivated: true });
    // The store's own bookkeeping members aside; a member the store merged into a row it held follows the others.
    const followed = JSON.stringify([...written].sort((a, b) => a.order - b.order).map(({ $loki: _, meta: __, ...row }) => membersSorted(row)));
    // Another reader object over the same database has no evaluation kept yet.
    const fresh = JSON.stringify(StandingsCalculator.computeGroup(Object.create(this.fixture.reader), this.groupId).map(membersSorted));
    return { followed, fresh };
  }

  async step(step: Step): Promise<void> {
    const matches = this.fixture.reader.matchesByGroup(this.groupId);
    const played = matches.filter((m) => m.state === 'played');
    const open = matches.filter((m) => m.state === 'open');
    const pick = <T>(list: T[]): T | undefined => list[Math.floor(this.random() * list.length)];
    const deactivated = new Set(this.fixture.reader.deactivatedEntryIdsByDiscipline([this.fixture.disciplineId]));
    switch (step) {
      case 'play':
        if (open.length === 0) return this.step('newRound');
        await this.fixture.play(pick(open)!._id, ...this.score());
        break;
      case 'correct':
        if (played.length === 0) return;
        await this.fixture.play(pick(played)!._id, ...this.score());
        break;
      case 'clear':
        if (played.length === 0) return;
        await this.fixture.writer.updateMatch(pick(played)!._id, { state: 'open', encounters: [] } as Partial<Match>);
        break;
      case 'resides': {
        // A side swapped for another entry, as a corrected draw or a replaced entry does.
        const match = pick(played);
        if (!match) return;
        const [left, right] = match.entries;
        const other = pick(this.ids)!;
        await this.fixture.writer.updateMatch(match._id, { entries: [Array.isArray(left) ? [other, ...left.slice(1)] : other, right] } as Partial<Match>);
        break;
      }
      case 'reorder': {
        // The round's matches in reverse order: an entry that plays twice in it meets its opponents the other way round.
        const round = pick(this.fixture.reader.roundsByGroup(this.groupId));
        if (!round) return;
        const inRound = this.fixture.reader.matchesByRound(round._id);
        await this.fixture.writer.updateMatches(inRound.map((m, i) => ({ _id: m._id, order: inRound[inRound.length - 1 - i]!.order })));
        break;
      }
      case 'newRound':
        await this.fixture.addRound(this.groupId, this.round++, this.pairs());
        break;
      case 'removeRound': {
        const last = this.fixture.reader.roundsByGroup(this.groupId).at(-1);
        if (!last) return;
        await this.fixture.writer.removeRound(last._id);
        this.round--;
        break;
      }
      case 'deactivate':
        await this.fixture.writer.deactivateEntry(pick(this.ids.filter((id) => !deactivated.has(id)))!, this.fixture.disciplineId);
        break;
      case 'reactivate': {
        const id = pick([...deactivated]);
        if (id) await this.fixture.writer.reactivateEntry(id, this.fixture.disciplineId);
        break;
      }
      case 'repot': {
        // An entry moved to another pot; a pot change alone starts no calculation, a draw does one before it reads the pots.
        const bucketId = pick([SNAKE_DRAW_BUCKET_FIRST, SNAKE_DRAW_BUCKET_SECOND, null]) ?? null;
        await this.fixture.writer.updateEntryBuckets(pick(this.ids)!, this.fixture.disciplineId, this.stageId, [{ categoryId: SNAKE_DRAW_BUCKET, bucketId }]);
        this.chain.push(...this.fixture.persistence.createTransaction());
        await StandingsCalculator.recalculateGroup(this.fixture.persistence, this.groupId);
        return;
      }
      case 'undo':
        // Back to the version before the last transaction: the chain replayed into the same database.
        if (this.chain.length < 3) return;
        this.chain.pop();
        await this.fixture.persistence.loadTournament(this.chain);
        this.round = this.fixture.reader.roundsByGroup(this.groupId).length;
        return;
    }
    await this.commit();
  }

  private async commit(): Promise<void> {
    this.chain.push(...this.fixture.persistence.createTransaction());
    await this.fixture.persistence.standingsSettled();
  }

  /** A score per configured encounter: mostly decided, sometimes level. */
  private score(): SetScore[][] {
    const encounters = this.plan.options.matchConfigurations?.length ?? 1;
    return Array.from({ length: encounters }, () => {
      const loser = Math.floor(this.random() * 13);
      const roll = this.random();
      return [roll < 0.15 ? [loser, loser] : roll < 0.6 ? [13, loser] : [loser, 13]];
    });
  }

  /** The field shuffled into sides of the plan's size; who is left over has a bye. */
  private pairs(): MatchSide[][] {
    const ids = [...this.ids];
    for (let i = ids.length - 1; i > 0; i--) {
      const j = Math.floor(this.random() * (i + 1));
      [ids[i], ids[j]] = [ids[j]!, ids[i]!];
    }
    const size = this.plan.teamSize;
    const side = (at: number): MatchSide => (size === 1 ? ids[at]! : ids.slice(at, at + size));
    const pairs: MatchSide[][] = [];
    let at = 0;
    for (; at + 2 * size <= ids.length; at += 2 * size) pairs.push([side(at), side(at + size)]);
    if (at < ids.length) pairs.push([size === 1 ? ids[at]! : ids.slice(at, at + size)]);
    // Now and then the first side plays twice in the round, against the third as well.
    if (this.random() < 0.4 && ids.length >= 3 * size) pairs.push([side(0), side(2 * size)]);
    return pairs;
  }
}

describe('standings followed match by match', () => {
  it.each(PLANS)('read as a calculation from nothing after every transaction: $name', async (plan) => {
    const day = await Day.start(plan);
    const random = seededRandom(plan.seed * 7919);
    let rowsWithFigures = 0;
    let tiesMet = 0;
    for (let i = 0; i < 120; i++) {
      const step = i < 3 ? 'newRound' : STEPS[Math.floor(random() * STEPS.length)]!;
      await day.step(step);
      const { followed, fresh } = day.standings();
      expect(followed, `after step ${i} (${step})`).toBe(fresh);
      const rows = JSON.parse(followed) as { entryId: string; matches: number; points: number; opponents: Record<string, number> }[];
      rowsWithFigures = Math.max(rowsWithFigures, rows.filter((r) => r.matches > 0).length);
      tiesMet += rows.filter((r, i) => i > 0 && r.points === rows[i - 1]!.points && (r.opponents[rows[i - 1]!.entryId] ?? 0) !== 0).length;
    }
    // The day reached a full field of played rows, so the comparison covered real figures.
    expect(rowsWithFigures).toBeGreaterThanOrEqual(plan.entries - 1);
    if (plan.sortBy) expect(tiesMet, 'neighbours tied on points that met').toBeGreaterThan(0);
  });
});
