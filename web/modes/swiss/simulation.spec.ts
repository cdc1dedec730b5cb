import blossom from 'edmonds-blossom';
import { matchEntryIds, type EntryId, type PairingStyle } from '../core';
import { SwissField } from '../bench/swiss-field';

const SEEDS = Array.from({ length: 40 }, (_, i) => 1000 + 7 * i);

/** Size of a maximum matching over the pairs that have not met, computed independently of the draw. */
function maximumMatchingSize(ids: readonly EntryId[], met: Set<string>): number {
  const edges: [number, number, number][] = [];
  ids.forEach((a, i) =>
    ids.forEach((b, j) => j > i && !met.has(key(a, b)) && edges.push([i, j, 1])),
  );
  return blossom(edges, true).filter((mate) => mate >= 0).length / 2;
}

const key = (a: EntryId, b: EntryId) => (a < b ? a + '|' + b : b + '|' + a);

interface Tally {
  met: Set<string>;
  byes: Map<EntryId, number>;
}

/** Checks one drawn round against everything drawn before and records it. */
function checkRound(standings: EntryId[], round: EntryId[][], tally: Tally): void {
  const placed = round.flat();
  expect(new Set(placed).size).toBe(placed.length);
  expect(placed.length).toBe(standings.length);
  for (const match of round) {
    if (match.length === 2) {
      expect(tally.met.has(key(match[0] as EntryId, match[1] as EntryId)), `rematch ${match}`).toBe(
        false,
      );
    }
  }
  const byes = round.filter((match) => match.length === 1);
  expect(byes.length).toBe(standings.length % 2);
  for (const [bye] of byes as [EntryId][]) {
    const lowestWithoutBye = standings.filter((id) => !tally.byes.has(id)).slice(-8);
    expect(
      lowestWithoutBye,
      `bye for ${bye} at ${standings.indexOf(bye) + 1} of ${standings.length}`,
    ).toContain(bye);
  }
  for (const match of round) {
    if (match.length === 2) tally.met.add(key(match[0] as EntryId, match[1] as EntryId));
    else tally.byes.set(match[0] as EntryId, (tally.byes.get(match[0] as EntryId) ?? 0) + 1);
  }
}

describe('swiss simulation', () => {
  describe.each<[number, PairingStyle]>([
    [63, 'monrad'],
    [63, 'dutch'],
    [64, 'monrad'],
    [64, 'dutch'],
  ])('%i entries, %s, 7 rounds with about 10 %% draws', (size, style) => {
    it.each(SEEDS)('seed %i: no rematch, everyone once, fair byes', async (seed) => {
      const field = new SwissField({ size, style, seed, numRoundsPlanned: 7 });
      const tally: Tally = { met: new Set(), byes: new Map() };
      for (let r = 0; r < 7; r++) {
        const { standings, round } = await field.drawRound();
        expect(round.length, `round ${r + 1} is empty`).toBeGreaterThan(0);
        checkRound(standings, round.map(matchEntryIds), tally);
        field.play(round);
      }
      expect(Math.max(...tally.byes.values())).toBeLessThanOrEqual(1);
    });
  });

  it.each<[number, PairingStyle]>([
    [4, 'monrad'],
    [5, 'dutch'],
    [6, 'monrad'],
    [7, 'monrad'],
    [8, 'dutch'],
    [9, 'dutch'],
    [10, 'monrad'],
    [11, 'dutch'],
  ])(
    '%i entries, %s, played out: a round is empty only when no complete pairing exists',
    async (size, style) => {
      for (const seed of SEEDS.slice(0, 6)) {
        const field = new SwissField({ size, style, seed });
        const met = new Set<string>();
        for (let r = 0; r < size; r++) {
          const { standings, round } = await field.drawRound();
          const feasible = maximumMatchingSize(standings, met) === Math.floor(size / 2);
          expect(round.length > 0, `seed ${seed}, round ${r + 1}`).toBe(feasible);
          if (!feasible) break;
          for (const match of round)
            if (match.length === 2) met.add(key(match[0] as EntryId, match[1] as EntryId));
          field.play(round);
        }
      }
    },
  );
});
