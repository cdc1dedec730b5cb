import { buildTeams, platformRandom, type EntryId, type IdMatch, type IdRound, type IdRounds, type RandomSource } from '../core';
import { MatchHistory } from '../history';
import { DrawTable } from './draw-table';
import { RoundSearch } from './round-search';
import { byelessTeams, distributeRoundRobin } from './team-split';

const REPAIR_PASSES = 10;

/** Teams are drawn anew every round; each side of a match is a team of player ids. */
export class MonsterDypDraw {
  static calculateRound(
    players: EntryId[],
    earlierRounds: IdRounds,
    t: number,
    byeless: boolean,
    random: RandomSource = platformRandom,
  ): IdRound {
    if (earlierRounds.length === 0) return MonsterDypDraw.firstRound(players, t, byeless);
    const history = new MatchHistory(players, earlierRounds, [], t);
    const [teams, byePlayers] = MonsterDypDraw.findBestRoundCombination(history, players, earlierRounds, byeless, random);
    const round = MonsterDypDraw.createMatches(teams);
    if (byePlayers.length > 0) round.push([byePlayers]);
    return round;
  }

  /** Without history the draw order decides: no random choice in the first round. */
  static firstRound(players: EntryId[], t: number, byeless: boolean): IdRound {
    const teams = MonsterDypDraw.createTeamsFromPlayerList(players, t, byeless);
    return buildTeams(teams, byeless ? 'firstWithSecond' : 'firstWithMiddle', 2, true);
  }

  static createTeamsFromPlayerList<T>(players: readonly T[], t: number, byeless: boolean): T[][] {
    if (byeless) return byelessTeams(players, t);
    const setAside = players.length % t;
    const teams = distributeRoundRobin(players.slice(0, players.length - setAside), Math.floor(players.length / t));
    if (setAside > 0) {
      const rest = players.slice(players.length - setAside);
      if (teams.length % 2 === 0) teams.push(rest);
      else teams[teams.length - 1]?.push(...rest);
    }
    return teams;
  }

  /** [teams in match order, bye players] of the best of the shuffled candidates, repaired and re-paired. */
  static findBestRoundCombination(
    history: MatchHistory,
    players: EntryId[],
    earlierRounds: IdRounds,
    byeless: boolean,
    random: RandomSource = platformRandom,
  ): [EntryId[][], EntryId[]] {
    const table = DrawTable.of(history);
    // The search reads standings positions straight from the table, so both must list the same players.
    if (players.length !== table.n || players.some((player, p) => table.ids[p] !== player)) {
      throw new Error('The history of a draw must be built over its players');
    }
    const search = new RoundSearch(
      table,
      players.map((_, p) => p),
      earlierRounds.length,
      history.playersPerTeam,
      byeless,
      random,
    );
    const best = search.run();
    const teams = best.teams.map((team) => table.idsOf(team));
    MonsterDypDraw.repairRepeatedPartnerPairs(teams, history);
    MonsterDypDraw.optimizeMatchPairings(teams, history);
    return [teams, table.idsOf(best.byes)];
  }

  /** roundNumber counts from 1: the round being drawn is number (earlier rounds + 1). */
  static calculateByePenalty(byePlayers: readonly EntryId[], history: MatchHistory, roundNumber: number): number {
    const table = DrawTable.of(history);
    return table.byePenalty(table.indicesOf(byePlayers), roundNumber);
  }

  /** Swaps members between teams while that lowers the number of former partners in them. */
  static repairRepeatedPartnerPairs(teams: EntryId[][], history: MatchHistory): void {
    const table = DrawTable.of(history);
    const indexed = teams.map((team) => table.indicesOf(team));
    for (let pass = 0; pass < REPAIR_PASSES; pass++) {
      let swapped = false;
      for (const team of indexed) {
        if (table.repeatedPairs(team) > 0 && swapWithOtherTeam(team, indexed, table)) swapped = true;
      }
      if (!swapped) break;
    }
    indexed.forEach((team, k) => teams[k]?.splice(0, team.length, ...table.idsOf(team)));
  }

  /** Reorders the teams so that consecutive teams whose players met least often face each other. */
  static optimizeMatchPairings(teams: EntryId[][], history: MatchHistory): void {
    const paired = teams.length - (teams.length % 2);
    if (paired < 4) return;
    const table = DrawTable.of(history);
    const indexed = teams.slice(0, paired).map((team) => table.indicesOf(team));
    const pairs: { first: number; second: number; cost: number }[] = [];
    for (let first = 0; first < paired; first++) {
      for (let second = first + 1; second < paired; second++) {
        pairs.push({ first, second, cost: table.againstRating(indexed[first] as number[], indexed[second] as number[]) });
      }
    }
    pairs.sort((a, b) => a.cost - b.cost);
    const taken = new Set<number>();
    const order: EntryId[][] = [];
    for (const { first, second } of pairs) {
      if (taken.has(first) || taken.has(second)) continue;
      taken.add(first).add(second);
      order.push(teams[first] as EntryId[], teams[second] as EntryId[]);
    }
    teams.splice(0, paired, ...order);
  }

  /** Teams 1-2, 3-4, ... meet; an odd last team is alone. */
  static createMatches(teams: EntryId[][]): IdMatch[] {
    return buildTeams(teams, 'firstWithSecond', 2, true);
  }
}

/** The first swap of one of the team's members with a member of another team that lowers their repeats. */
function swapWithOtherTeam(team: number[], teams: number[][], table: DrawTable): boolean {
  for (const other of teams) {
    if (other === team) continue;
    const before = table.repeatedPairs(team) + table.repeatedPairs(other);
    for (let a = 0; a < team.length; a++) {
      for (let b = 0; b < other.length; b++) {
        swapMembers(team, a, other, b);
        if (table.repeatedPairs(team) + table.repeatedPairs(other) < before) return true;
        swapMembers(team, a, other, b);
      }
    }
  }
  return false;
}

function swapMembers(team: number[], a: number, other: number[], b: number): void {
  const member = team[a] as number;
  team[a] = other[b] as number;
  other[b] = member;
}
