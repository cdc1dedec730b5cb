import type { WhistSchedule } from './whist-schedule';
import scheduleData from './whist-schedules.json';

/** Teams and matches of the complete whist schedule for a list of players. */
export class WhistService {
  static readonly schedules: Readonly<Record<number, WhistSchedule>> = scheduleData as Record<string, WhistSchedule>;

  static whistPossible(playerCount: number): boolean {
    return Object.hasOwn(WhistService.schedules, playerCount);
  }

  /** Every round of the schedule; the player left out of a round gets no match in it. */
  static calculateWhist<Id>(playerIds: readonly Id[]): Id[][][][] {
    const n = playerIds.length;
    const schedule = WhistService.whistPossible(n) ? WhistService.schedules[n] : undefined;
    if (!schedule) throw new Error('no Whist schedule found');
    return WhistService.roundsOf(playerIds, schedule);
  }

  /** The rounds a schedule gives: its teams two at a time a match, an equal share of the matches a round. */
  static roundsOf<Id>(playerIds: readonly Id[], schedule: WhistSchedule): Id[][][][] {
    const teams = WhistService.teamsOf(playerIds, schedule);
    const matchCount = Math.floor(teams.length / 2);
    const matchesPerRound = Math.floor(matchCount / roundCount(playerIds.length));
    const rounds: Id[][][][] = [];
    let round: Id[][][] = [];
    for (let match = 0; match < matchCount; match++) {
      if (round.length === matchesPerRound) {
        rounds.push(round);
        round = [];
      }
      round.push([teams[2 * match]!, teams[2 * match + 1]!]);
    }
    if (round.length > 0) rounds.push(round);
    return rounds;
  }

  /** The teams of all rounds, round after round: the table applied to each round's player list. */
  static calculateCyclical<Id>(playerIds: readonly Id[], table: readonly number[]): Id[][] {
    const teams: Id[][] = [];
    for (let t = 0; t < roundCount(playerIds.length); t++) {
      teams.push(...pairUp(WhistService.roundRobin(playerIds, t), table));
    }
    return teams;
  }

  static calculateDirect<Id>(playerIds: readonly Id[], table: readonly number[]): Id[][] {
    return pairUp(playerIds, table);
  }

  /**
   * The player list of round t: for an even count the first player stays and
   * the others rotate by one place a round; for an odd count everyone does.
   */
  static roundRobin<Id>(playerIds: readonly Id[], t: number): Id[] {
    if (playerIds.length < 2) return [];
    if (playerIds.length % 2 === 0) return [playerIds[0]!, ...rotate(playerIds.slice(1), t)];
    return rotate(playerIds, t);
  }

  private static teamsOf<Id>(playerIds: readonly Id[], schedule: WhistSchedule): Id[][] {
    switch (schedule.type) {
      case 'cyclical':
        return WhistService.calculateCyclical(playerIds, schedule.table);
      case 'direct':
        return WhistService.calculateDirect(playerIds, schedule.table);
      default:
        throw new Error('[WhistService] Unsupported player amount ' + playerIds.length);
    }
  }
}

/** n - 1 rounds when everyone plays every round, n when one player sits out each round. */
function roundCount(playerCount: number): number {
  return playerCount % 2 === 0 ? playerCount - 1 : playerCount;
}

function rotate<Id>(list: readonly Id[], by: number): Id[] {
  const shift = by % list.length;
  return [...list.slice(shift), ...list.slice(0, shift)];
}

/** The players at the table's positions, two a team; an unpaired last position is dropped. */
function pairUp<Id>(players: readonly Id[], table: readonly number[]): Id[][] {
  const teams: Id[][] = [];
  for (let i = 0; i + 1 < table.length; i += 2) teams.push([players[table[i]!]!, players[table[i + 1]!]!]);
  return teams;
}

