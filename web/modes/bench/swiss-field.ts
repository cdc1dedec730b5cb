import {
  seededRandom,
  type EntryId,
  type IdRound,
  type IdRounds,
  type PairingStyle,
  type RandomSource,
  type Winner,
  type Winners,
} from '../core';
import { SwissMode, SwissPairing, type SearchStats } from '../swiss';

export interface FieldOptions {
  size: number;
  style: PairingStyle;
  seed: number;
  /** Share of played matches that end drawn. */
  drawRate?: number;
  numRoundsPlanned?: number;
}

export interface DrawnRound {
  /** The standings the round was drawn from. */
  standings: EntryId[];
  round: IdRound;
}

/** A swiss group played with seeded random results: standings by points, ties by starting order. */
export class SwissField {
  readonly ids: EntryId[];
  readonly idRounds: IdRounds = [];
  readonly winners: Winners = [];
  private readonly points = new Map<EntryId, number>();
  private readonly random: RandomSource;

  constructor(private readonly options: FieldOptions) {
    this.ids = Array.from({ length: options.size }, (_, i) => 'e' + String(i + 1).padStart(3, '0'));
    this.ids.forEach((id) => this.points.set(id, 0));
    this.random = seededRandom(options.seed);
  }

  standings(): EntryId[] {
    const start = new Map(this.ids.map((id, i) => [id, i]));
    const points = (id: EntryId) => this.points.get(id) as number;
    return [...this.ids].sort(
      (a, b) => points(b) - points(a) || (start.get(a) as number) - (start.get(b) as number),
    );
  }

  /** Draws as the mode does for a group without a partial round; `stats` counts the search steps. */
  async drawRound(stats?: SearchStats): Promise<DrawnRound> {
    const standings = this.standings();
    const lookahead = SwissMode.drawsWithLookahead(
      standings,
      this.idRounds,
      this.options.numRoundsPlanned,
    );
    const round = await SwissPairing.calculateSwissSystem(standings, this.idRounds, this.winners, {
      allEntries: lookahead ? standings : undefined,
      style: this.options.style,
      stats,
    });
    return { standings, round };
  }

  /** Records the round with random results; byes score a point. */
  play(round: IdRound): void {
    const drawRate = this.options.drawRate ?? 0.1;
    const results = round.map((match): Winner | undefined => {
      if (match.length < 2) return undefined;
      if (this.random() < drawRate) return -1;
      return this.random() < 0.5 ? 0 : 1;
    });
    round.forEach((match, u) => {
      const winner = results[u];
      const credit = (side: unknown, by: number) =>
        this.points.set(side as EntryId, (this.points.get(side as EntryId) as number) + by);
      if (match.length === 1) credit(match[0], 1);
      else if (winner === -1) match.forEach((side) => credit(side, 0.5));
      else if (winner !== undefined) credit(match[winner], 1);
    });
    this.idRounds.push(round);
    this.winners.push(results);
  }
}
