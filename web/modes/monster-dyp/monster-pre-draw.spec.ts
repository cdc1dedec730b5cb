import {
  defaultStageOptions,
  matchEntryIds,
  seededRandom,
  type EntryId,
  type IdMatch,
  type IdRound,
  type IdRounds,
  type PreDrawResult,
  type RandomSource,
  type StageOptions,
  type TournamentModeBase,
  type Winners,
} from '../core';
import { DrawRating, MatchHistory } from '../history';
import { MonsterDypDraw } from './monster-dyp-draw';
import { MonsterDypMode } from './monster-dyp-mode';
import { MonsterLateCheckIn } from './monster-late-check-in';
import { MonsterPreDraw } from './monster-pre-draw';

const players = (n: number) => Array.from({ length: n }, (_, i) => 'p' + (i + 1));
const pairs = (options: Partial<StageOptions> = {}) =>
  defaultStageOptions({ numPlayersPerTeam: 2, preDrawMatches: true, ...options });

/** Adds pre-drawn matches to their round as the group manager does. */
function place(idRounds: IdRounds, winners: Winners, result: PreDrawResult): void {
  idRounds[result.roundIndex] = [...(idRounds[result.roundIndex] ?? []), ...result.matches];
  winners[result.roundIndex] ??= [];
}

/** Results for every two-sided match of a round except those listed as still playing. */
function finish(round: IdRound, stillPlaying: number[] = []): Winners[number] {
  return round.map((match, m) => (match.length === 2 && !stillPlaying.includes(m) ? 0 : undefined));
}

function byesOf(round: IdRound): EntryId[] {
  return round.filter((match) => match.length === 1).flatMap(matchEntryIds);
}

/** Pre-draws into the next round of a first round that has one match still playing, until nothing more comes. */
function preDrawnMatches(n: number, options: StageOptions, random: RandomSource): IdMatch[] {
  const first = MonsterDypDraw.firstRound(players(n), 2, false);
  const idRounds: IdRounds = [first];
  const winners: Winners = [finish(first, [0])];
  const drawn: IdMatch[] = [];
  for (let result = MonsterPreDraw.preDraw(players(n), idRounds, winners, options, random); result; ) {
    drawn.push(...result.matches);
    place(idRounds, winners, result);
    result = MonsterPreDraw.preDraw(players(n), idRounds, winners, options, random);
  }
  return drawn;
}

describe('round state', () => {
  it('names the running, the partial and the next round', () => {
    const first = MonsterDypDraw.firstRound(players(16), 2, false);
    expect(MonsterPreDraw.getRoundState(players(16), [])).toEqual({ runningRound: -1, partialRound: -1, nextRound: 0 });
    expect(MonsterPreDraw.getRoundState(players(16), [first])).toEqual({ runningRound: 0, partialRound: -1, nextRound: 1 });
    // From the players of the first two matches; the last two matches are still being played.
    const preDrawn: IdRound = [[['p1', 'p2'], ['p9', 'p10']]];
    expect(MonsterPreDraw.getRoundState(players(16), [first, preDrawn])).toEqual({ runningRound: 0, partialRound: 1, nextRound: 1 });
    expect(new MonsterDypMode().partialRoundIndex(players(16), [first, preDrawn])).toBe(1);
  });

  it('draws a resumed player into the next round, not into the finished one', async () => {
    const mode: TournamentModeBase = new MonsterDypMode(seededRandom(4));
    const options = pairs();
    const idRounds: IdRounds = [...(await mode.newRound(players(9), [], [], options, 'monster_dyp', {}))];
    expect(byesOf(idRounds[0] as IdRound)).toEqual(['p9']);
    const withoutP1 = players(9).filter((player) => player !== 'p1');
    idRounds.push(...(await mode.newRound(withoutP1, idRounds, [], options, 'monster_dyp', {})));
    expect(idRounds[1]?.every((match) => match.length === 2)).toBe(true);

    expect(MonsterPreDraw.getRoundState(players(9), idRounds)).toEqual({ runningRound: 1, partialRound: -1, nextRound: 2 });
    expect(mode.partialRoundIndex(players(9), idRounds)).toBeUndefined();
    const [next] = await mode.newRound(players(9), idRounds, [], options, 'monster_dyp', {});
    expect(next?.flatMap(matchEntryIds).sort()).toEqual(players(9).sort());
    expect(byesOf(next as IdRound)).toHaveLength(1);
  });

  it('still completes a pre-drawn round after the players of the match it waited for pause', async () => {
    const first = MonsterDypDraw.firstRound(players(16), 2, false);
    expect(first[0]).toEqual([['p1', 'p9'], ['p5', 'p13']]);
    // Pre-drawn from the other three matches while the first was played; p7, p8, p15 and p16 are still to be placed.
    const preDrawn: IdRound = [
      [['p2', 'p3'], ['p4', 'p6']],
      [['p10', 'p11'], ['p12', 'p14']],
    ];
    const present = players(16).filter((player) => !['p1', 'p9', 'p5', 'p13'].includes(player));
    expect(MonsterPreDraw.getRoundState(present, [first, preDrawn])).toEqual({ runningRound: 0, partialRound: 1, nextRound: 1 });
    const mode: TournamentModeBase = new MonsterDypMode(seededRandom(3));
    expect(mode.partialRoundIndex(present, [first, preDrawn])).toBe(1);
    const [rest] = await mode.newRound(present, [first, preDrawn], [finish(first)], pairs(), 'monster_dyp', {});
    expect(rest?.flatMap(matchEntryIds).sort()).toEqual(['p15', 'p16', 'p7', 'p8']);
  });
});

describe('pre-draw', () => {
  it.each([
    [16, 2],
    [14, 1],
    [10, 0],
  ])('%i players in pairs: %i matches ahead of the round', (n, count) => {
    for (let seed = 1; seed <= 3; seed++) expect(preDrawnMatches(n, pairs(), seededRandom(seed))).toHaveLength(count);
  });

  it('never reserves for the bye a player who sat out in the running round', () => {
    const first = MonsterDypDraw.firstRound(players(14), 2, false);
    expect(byesOf(first)).toEqual(['p7', 'p14']);
    const history = new MatchHistory(players(14), [first], [], 2);
    expect(MonsterDypDraw.calculateByePenalty(['p7'], history, 2)).toBeGreaterThanOrEqual(1_000);
    for (let seed = 1; seed <= 10; seed++) {
      const reserved = MonsterPreDraw.selectByeCandidates(players(14), history, 2, 2, seededRandom(seed));
      expect(reserved).toHaveLength(2);
      expect(reserved).not.toContain('p7');
      expect(reserved).not.toContain('p14');
    }
  });

  it('keeps the players most due for the bye out of pre-drawn matches', () => {
    // p1..p12 had a bye in rounds 0..5, p1 and p2 sit out again in the running round: p13 and p14 are due.
    const rest = (byes: EntryId[], shift: number): IdRound => {
      const playing = players(14).filter((player) => !byes.includes(player));
      const rotated = [...playing.slice(shift), ...playing.slice(0, shift)];
      return [0, 4, 8].map((i): IdMatch => [rotated.slice(i, i + 2), rotated.slice(i + 2, i + 4)]);
    };
    const idRounds: IdRounds = Array.from({ length: 6 }, (_, r) => {
      const byes = [`p${2 * r + 1}`, `p${2 * r + 2}`];
      return [...rest(byes, r), [byes]];
    });
    idRounds.push([...rest(['p1', 'p2'], 6), [['p1', 'p2']]]);
    const winners: Winners = idRounds.map((round) => finish(round));
    const stillPlaying = (idRounds[6] as IdRound).findIndex((match) => !matchEntryIds(match).some((id) => ['p13', 'p14'].includes(id)));
    winners[6] = finish(idRounds[6] as IdRound, [stillPlaying]);
    for (let seed = 1; seed <= 10; seed++) {
      const result = MonsterPreDraw.preDraw(players(14), idRounds, winners, pairs(), seededRandom(seed));
      expect(result?.roundIndex).toBe(7);
      expect(result?.matches.flatMap(matchEntryIds)).not.toContain('p13');
      expect(result?.matches.flatMap(matchEntryIds)).not.toContain('p14');
    }
  });

  it('draws nothing once the planned rounds exist, before the first round or with too few players', () => {
    const first = MonsterDypDraw.firstRound(players(16), 2, false);
    const rounds = Array.from({ length: 6 }, () => first);
    const done = rounds.map((round) => finish(round));
    expect(MonsterPreDraw.preDraw(players(16), rounds, done, pairs({ numRoundsPlanned: 6 }))).toBeUndefined();
    expect(MonsterPreDraw.preDraw(players(16), rounds, done, pairs({ numRoundsPlanned: 7 }))).toBeDefined();
    expect(MonsterPreDraw.preDraw(players(16), [], [], pairs())).toBeUndefined();
    expect(MonsterPreDraw.preDraw(players(3), [[[['p1', 'p2', 'p3']]]], [[]], pairs())).toBeUndefined();
  });

  it('plays a whole club evening: pre-drawn matches are fresh, every round completes with everyone once', () => {
    const random = seededRandom(21);
    const all = players(16);
    const idRounds: IdRounds = [MonsterDypDraw.firstRound(all, 2, false)];
    const winners: Winners = [[]];
    let preDrawn = 0;
    while (idRounds.length < 8) {
      const state = MonsterPreDraw.getRoundState(all, idRounds);
      const runningComplete = MonsterPreDraw.roundComplete(idRounds, winners, state.runningRound);
      const result = MonsterPreDraw.preDraw(all, idRounds, winners, pairs(), random);
      if (result && !runningComplete) {
        preDrawn++;
        const [match] = result.matches as [IdMatch];
        const running = state.runningRound;
        const history = new MatchHistory(all, idRounds.slice(0, running + 1), [], 2);
        expect(DrawRating.countRepeatedPartnerPairs(history, match as EntryId[][])).toBe(0);
        expect(DrawRating.getMatchToRoundSimilarityScore(idRounds[running] as IdRound, match)).toBeLessThan(4);
      }
      if (result) {
        place(idRounds, winners, result);
        if (runningComplete) {
          expect(idRounds[result.roundIndex]?.flatMap(matchEntryIds).sort()).toEqual([...all].sort());
          expect(MonsterPreDraw.getRoundState(all, idRounds).partialRound).toBe(-1);
        }
        continue;
      }
      // A court reports a result: the earliest open match of the oldest round finishes.
      const r = winners.findIndex((roundWinners, i) => (idRounds[i] as IdRound).some((match, m) => match.length === 2 && roundWinners?.[m] === undefined));
      const m = (idRounds[r] as IdRound).findIndex((match, i) => match.length === 2 && winners[r]?.[i] === undefined);
      (winners[r] as Winners[number])[m] = random() < 0.5 ? 0 : 1;
    }
    expect(preDrawn).toBeGreaterThan(0);
  });
});

describe('late check-in', () => {
  const first = MonsterDypDraw.firstRound(players(11), 2, false);

  it('draws late players with the players on the bye into an extra match of the running round', () => {
    expect(byesOf(first)).toEqual(['p5', 'p10', 'p11']);
    const filled = MonsterLateCheckIn.fillRunningRound(players(11), [first], [[]], ['n1', 'n2'], pairs(), seededRandom(2));
    const round = filled[0] as IdRound;
    expect(round.slice(0, 2)).toEqual(first.slice(0, 2));
    expect(round.filter((match) => match.length === 2)).toHaveLength(3);
    expect(byesOf(round)).toHaveLength(1);
    expect(round.flatMap(matchEntryIds).sort()).toEqual([...players(11), 'n1', 'n2'].sort());
  });

  it('leaves the rounds alone when the running round is complete or none exists', () => {
    const done: Winners = [finish(first)];
    expect(MonsterLateCheckIn.fillRunningRound(players(11), [first], done, ['n1', 'n2'], pairs())).toEqual([first]);
    expect(MonsterLateCheckIn.fillRunningRound(players(11), [], [], ['n1'], pairs())).toEqual([]);
    expect(new MonsterDypMode().lateCheckInEnabled()).toBe(true);
  });
});
