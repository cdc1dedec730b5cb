import {
  defaultStageOptions,
  matchEntryIds,
  seededRandom,
  type EntryId,
  type IdMatch,
  type IdRound,
  type IdRounds,
  type PairingStyle,
  type Winner,
  type Winners,
} from '../core';
import { swissLateCheckIn } from './late-check-in';
import { SwissMode } from './swiss-mode';

/**
 * Seeded tournaments played through the mode, every round compared with the digest of the rounds the
 * plain search drew: a dense partner list per entry, every pair scored and sorted, every swap table full.
 * Any change to the draw's speed must leave these pairings, tie-breaks and byes exactly as they were.
 */
interface PlayedCase {
  size: number;
  style: PairingStyle;
  rounds: number;
  seed: number;
  drawRate: number;
  /** Entries checked in after the first round was drawn. */
  late?: number;
  /** Matches of the third round already placed by the pre-draw before the rest is drawn. */
  placed?: number;
  numRoundsPlanned?: number;
  digest: string;
}

const mode = new SwissMode();

/** FNV-1a over the rounds' text: a short, stable fingerprint of every pairing drawn. */
function fingerprint(rounds: readonly IdRound[]): string {
  let hash = 0x811c9dc5;
  for (const char of JSON.stringify(rounds)) {
    hash ^= char.charCodeAt(0);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash.toString(16).padStart(8, '0');
}

async function play(c: PlayedCase): Promise<IdRound[]> {
  const random = seededRandom(c.seed);
  const id = (i: number) => 'e' + String(i + 1).padStart(4, '0');
  const ids = Array.from({ length: c.size }, (_, i) => id(i));
  const points = new Map(ids.map((entry) => [entry, 0]));
  const standings = () =>
    [...ids].sort((a, b) => (points.get(b) as number) - (points.get(a) as number) || (a < b ? -1 : 1));
  let idRounds: IdRounds = [];
  const winners: Winners = [];
  const options = defaultStageOptions({ pairingStyle: c.style, numRoundsPlanned: c.numRoundsPlanned });
  const result = (match: IdMatch): Winner | undefined => {
    if (match.length < 2) return undefined;
    if (random() < c.drawRate) return -1;
    return random() < 0.5 ? 0 : 1;
  };
  const credit = (match: IdMatch, winner: Winner | undefined) => {
    const add = (side: unknown, by: number) =>
      points.set(side as EntryId, (points.get(side as EntryId) ?? 0) + by);
    if (match.length === 1) add(match[0], 1);
    else if (winner === -1) match.forEach((side) => add(side, 0.5));
    else if (winner !== undefined) add(match[winner], 1);
  };

  for (let r = 0; r < c.rounds; r++) {
    if (r === 1 && c.late) {
      const late = Array.from({ length: c.late }, (_, i) => id(c.size + i));
      late.forEach((entry) => (ids.push(entry), points.set(entry, 0)));
      const before = idRounds[0]!;
      idRounds = swissLateCheckIn(idRounds, late);
      // A bye that became a match against a late entry, and the late entries' own matches, are played.
      idRounds[0]!.forEach((match, u) => {
        if (before[u]?.length === match.length) return;
        const winner = result(match);
        winners[0]![u] = winner;
        credit(match, winner);
      });
    }
    const entryIds = standings();
    let round: IdRound;
    if (r === 2 && c.placed) {
      const [full] = await mode.newRound(entryIds, idRounds, winners, options);
      const placed = full!.filter((match) => match.length === 2).slice(0, c.placed);
      const [rest] = await mode.newRound(entryIds, [...idRounds, placed], winners, options);
      round = [...placed, ...rest!];
    } else {
      round = (await mode.newRound(entryIds, idRounds, winners, options))[0]!;
    }
    if (round.length === 0) break;
    const results = round.map(result);
    round.forEach((match, u) => credit(match, results[u]));
    idRounds = [...idRounds, round];
    winners.push(results);
  }
  return idRounds;
}

describe('swiss draw: the same pairings as the plain search', () => {
  it.each<PlayedCase>([
    { size: 7, style: 'monrad', rounds: 6, seed: 1, drawRate: 0, digest: '8dcc5291' },
    { size: 12, style: 'dutch', rounds: 8, seed: 2, drawRate: 0.1, digest: 'ba55e795' },
    { size: 33, style: 'monrad', rounds: 7, seed: 3, drawRate: 0.1, late: 4, digest: 'e86d0b5d' },
    { size: 33, style: 'dutch', rounds: 7, seed: 4, drawRate: 0, placed: 5, digest: '44ae8e65' },
    { size: 64, style: 'dutch', rounds: 7, seed: 5, drawRate: 0.1, numRoundsPlanned: 7, digest: '155ff8cd' },
    { size: 101, style: 'monrad', rounds: 8, seed: 6, drawRate: 0, late: 3, placed: 9, digest: 'aa8da2f1' },
    { size: 128, style: 'monrad', rounds: 7, seed: 7, drawRate: 0.05, numRoundsPlanned: 5, digest: '13b68256' },
    { size: 255, style: 'dutch', rounds: 6, seed: 8, drawRate: 0.1, digest: '2c9215c9' },
    { size: 250, style: 'monrad', rounds: 6, seed: 9, drawRate: 0, placed: 20, digest: '75fbede5' },
    { size: 1000, style: 'monrad', rounds: 4, seed: 10, drawRate: 0, digest: 'cbe3098d' },
  ])(
    '$size entries, $style, $rounds rounds (seed $seed, late $late, placed $placed, planned $numRoundsPlanned)',
    async (c) => {
      const rounds = await play(c);
      expect(rounds.length).toBeGreaterThan(1);
      expect(fingerprint(rounds)).toBe(c.digest);
    },
    20_000,
  );
});
