import type { EntryId, Match, MatchSide } from '../../store/records/entities';

export interface MatrixPlayer {
  entryId: EntryId;
  name: string;
  totalMatches: number;
  byes: number;
}

/** How often every two entries of a stage stood in one side and against each other. */
export interface PairingMatrix {
  players: MatrixPlayer[];
  with: number[][];
  against: number[][];
}

const idsOf = (side: MatchSide | undefined): EntryId[] =>
  side === undefined || side === null ? [] : (Array.isArray(side) ? side : [side]).filter((id): id is EntryId => !!id);

/** The matrix of a stage's matches; names from `nameOf`, sorted with the locale's comparison. */
export function buildPairingMatrix(matches: readonly Match[], nameOf: (id: EntryId) => string): PairingMatrix {
  const ids = [...new Set(matches.flatMap((m) => m.entries.flatMap(idsOf)))];
  const players = ids.map((entryId) => ({ entryId, name: nameOf(entryId) || entryId, totalMatches: 0, byes: 0 }));
  players.sort((a, b) => a.name.localeCompare(b.name));
  const index = new Map(players.map((p, i) => [p.entryId, i]));
  const square = () => players.map(() => players.map(() => 0));
  const together = square();
  const against = square();
  for (const match of matches) {
    const sides = match.entries.map(idsOf);
    for (const side of sides) {
      for (const id of side) {
        const player = players[index.get(id)!]!;
        player.totalMatches++;
        if (match.state === 'bye') player.byes++;
      }
      for (const a of side) for (const b of side) if (a !== b) together[index.get(a)!]![index.get(b)!]!++;
    }
    if (sides.length >= 2) {
      for (const a of sides[0]!) {
        for (const b of sides[1]!) {
          against[index.get(a)!]![index.get(b)!]!++;
          against[index.get(b)!]![index.get(a)!]!++;
        }
      }
    }
  }
  return { players, with: together, against };
}
