import { isPresent, teamId, type EntryId, type IdRound, type Side } from '../../modes/core';
import { MatchHistory } from '../../modes/history';
import { buildGraph, SwissMode, SwissPairing, SwissPreDraw, type SigmaData } from '../../modes/swiss';
import type { GroupId } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import { readGroupRounds } from '../group-manager/group-manager';
import { effectiveOptions } from '../standings/standings-calculator';

export interface FairnessEntry {
  id: EntryId;
  name: string;
  /** Score before the round. */
  points: number;
}

export interface FairnessMatch {
  entryA: FairnessEntry;
  entryB?: FairnessEntry;
  pointsDiff: number;
  isBye: boolean;
}

export interface FairnessRound {
  roundIndex: number;
  /** Largest score gap first. */
  matches: FairnessMatch[];
  maxDiff: number;
  avgDiff: number;
  numUnequal: number;
}

/** Edges of the pairing the draw would make now. */
export const PROPOSED_PAIRING_COLOR = '#8dbd6b';

/** The pairing history of a group and the score gaps of its pairings, for the swiss debug view. It only reads. */
export class SwissFairnessService {
  constructor(private readonly reader: TournamentReader) {}

  /** The group's entries in standings order, deactivated ones left out. */
  private entryIds(groupId: GroupId): EntryId[] {
    return this.reader.standingsByGroup(groupId).map((row) => row.entryId);
  }

  private rounds(groupId: GroupId) {
    return readGroupRounds(this.reader, groupId);
  }

  private entryName(id: EntryId): string {
    const entry = this.reader.entryOrNullById(id);
    return (entry && this.reader.convertEntryToSimple(entry).name) || id;
  }

  /** Match history over all rounds of the group. */
  getContext(groupId: GroupId): MatchHistory {
    const { idRounds, winners } = this.rounds(groupId);
    return new MatchHistory(this.entryIds(groupId), idRounds, winners, 1);
  }

  getSwissFairnessRounds(groupId: GroupId): FairnessRound[] {
    const entries = this.entryIds(groupId);
    const { idRounds, winners } = this.rounds(groupId);
    return idRounds.map((round, r) => {
      // The scores the draw of round r saw.
      const history = new MatchHistory(entries, idRounds.slice(0, r), winners.slice(0, r), 1);
      return this.fairnessRound(r, round, (id) => history.points.get(id) ?? 0);
    });
  }

  private fairnessRound(roundIndex: number, round: IdRound, pointsOf: (id: EntryId) => number): FairnessRound {
    const entry = (side: Side): FairnessEntry => {
      const id = Array.isArray(side) ? teamId(side) : (side as EntryId);
      return { id, name: this.entryName(id), points: pointsOf(id) };
    };
    const matches: FairnessMatch[] = [];
    for (const match of round) {
      const sides = match.filter(isPresent);
      if (sides.length === 0) continue;
      const entryA = entry(sides[0]);
      if (sides.length === 1) {
        matches.push({ entryA, pointsDiff: 0, isBye: true });
        continue;
      }
      const entryB = entry(sides[1]);
      matches.push({ entryA, entryB, pointsDiff: Math.abs(entryA.points - entryB.points), isBye: false });
    }
    matches.sort((a, b) => b.pointsDiff - a.pointsDiff);
    const gaps = matches.filter((m) => !m.isBye).map((m) => m.pointsDiff);
    return {
      roundIndex,
      matches,
      maxDiff: gaps.length ? Math.max(...gaps) : 0,
      avgDiff: gaps.length ? gaps.reduce((a, b) => a + b, 0) / gaps.length : 0,
      numUnequal: gaps.filter((gap) => gap > 0).length,
    };
  }

  /** The pairing graph with the edges of the pairing the swiss draw would propose now coloured. */
  async getSwissSigmaData(groupId: GroupId): Promise<SigmaData> {
    const history = this.getContext(groupId);
    const entries = history.getEntries();
    const data = buildGraph(history).getSigmaData(entries);

    const group = this.reader.groupById(groupId);
    const stage = this.reader.stageById(group.stageId);
    const mode = group.tournamentMode ?? stage.tournamentMode;
    const style = mode === 'swiss' ? new SwissMode().resolveStyle(effectiveOptions(stage, group)) : undefined;
    const { idRounds, winners } = this.rounds(groupId);
    const waiting = SwissPreDraw.getMissingEntriesForCurrentRound(entries, idRounds);
    const proposal =
      waiting.length < 2 ? [] : await SwissPairing.calculateSwissSystem(waiting, idRounds, winners, { allEntries: entries, style });

    const paired = new Set(
      proposal.filter((match) => match.length === 2 && match.every((side) => typeof side === 'string')).flatMap(([a, b]) => [`${a} ${b}`, `${b} ${a}`]),
    );
    for (const edge of data.edges) if (paired.has(`${edge.source} ${edge.target}`)) edge.color = PROPOSED_PAIRING_COLOR;
    for (const node of data.nodes) node.label = this.entryName(node.id);
    return data;
  }
}
