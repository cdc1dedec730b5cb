import {
  TournamentModeBase,
  type DisciplineEntryType,
  type EntryId,
  type IdRounds,
  type PairingStyle,
  type PreDrawResult,
  type Seed,
  type StageOptions,
  type Winners,
} from '../core';
import { swissLateCheckIn } from './late-check-in';
import { SwissPairing } from './swiss-pairing';
import { SwissPreDraw } from './swiss-pre-draw';

/** The planned number of rounds; missing, 0 or an infinite value plan no end. */
function plannedRounds(numRoundsPlanned: number | undefined): number | undefined {
  return numRoundsPlanned !== undefined && Number.isFinite(numRoundsPlanned) && numRoundsPlanned > 0
    ? numRoundsPlanned
    : undefined;
}

/** The index of the round the next draw fills: the partial round, else the one after the last. */
function roundBeingDrawn(entryIds: readonly EntryId[], idRounds: IdRounds): number {
  const { lastRound, currentRound } = SwissPreDraw.getLastAndCurrentRound(entryIds, idRounds);
  return currentRound >= 0 ? currentRound : lastRound + 1;
}

/** Swiss system: one round at a time from the standings, no rematches, at most one bye per round. */
export class SwissMode extends TournamentModeBase {
  static readonly defaultStyle: PairingStyle = 'monrad';

  constructor() {
    super('swiss');
  }

  resolveStyle(options: Partial<Pick<StageOptions, 'pairingStyle'>>): PairingStyle {
    const style = options.pairingStyle;
    return style === 'monrad' || style === 'dutch' ? style : SwissMode.defaultStyle;
  }

  /** The round for the entries not yet placed in a partial round; the group manager adds it there. */
  override async newRound(
    entryIds: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    options: StageOptions,
  ): Promise<IdRounds> {
    const entries = SwissPreDraw.getMissingEntriesForCurrentRound(entryIds, idRounds);
    const lookahead = SwissMode.drawsWithLookahead(entryIds, idRounds, options.numRoundsPlanned);
    const round = await SwissPairing.calculateSwissSystem(entries, idRounds, winners, {
      allEntries: lookahead ? entryIds : undefined,
      style: this.resolveStyle(options),
    });
    return [round];
  }

  /** Every round but the last planned one must leave a further round possible. */
  static drawsWithLookahead(
    entryIds: readonly EntryId[],
    idRounds: IdRounds,
    numRoundsPlanned?: number,
  ): boolean {
    const planned = plannedRounds(numRoundsPlanned);
    return planned === undefined || roundBeingDrawn(entryIds, idRounds) < planned - 1;
  }

  override partialRoundIndex(entryIds: EntryId[], idRounds: IdRounds): number | undefined {
    const { currentRound } = SwissPreDraw.getLastAndCurrentRound(entryIds, idRounds);
    return currentRound >= 0 ? currentRound : undefined;
  }

  override initializeFromSeed(_seed: Seed, _options: StageOptions): IdRounds {
    throw new Error('Initialize from seed not supported for swiss system');
  }

  /**
   * The whole next round once the previous one is complete, else a single match of it. Nothing is drawn
   * for a round past the planned ones.
   */
  override async preDrawMatches(
    entryIds: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    _entryType: DisciplineEntryType,
    options: StageOptions,
  ): Promise<PreDrawResult | undefined> {
    const { lastRound } = SwissPreDraw.getLastAndCurrentRound(entryIds, idRounds);
    if (lastRound < 0) return undefined;
    const roundIndex = roundBeingDrawn(entryIds, idRounds);
    const planned = plannedRounds(options.numRoundsPlanned);
    if (planned !== undefined && roundIndex >= planned) return undefined;
    if (SwissPreDraw.roundComplete(idRounds, winners, lastRound)) {
      const [round] = await this.newRound(entryIds, idRounds, winners, options);
      return { matches: round ?? [], roundIndex };
    }
    return SwissPreDraw.predrawMatch(entryIds, idRounds, winners, this.resolveStyle(options));
  }

  /** While at most the first round is fully drawn and a partial round is the first or the second. */
  override lateCheckInEnabled(
    entryIds: EntryId[],
    idRounds: IdRounds,
    _options: StageOptions,
  ): boolean {
    const { lastRound, currentRound } = SwissPreDraw.getLastAndCurrentRound(entryIds, idRounds);
    return lastRound <= 0 && currentRound <= 1;
  }

  override lateCheckIn(_entryIds: EntryId[], idRounds: IdRounds, newEntryIds: EntryId[]): IdRounds {
    return swissLateCheckIn(idRounds, newEntryIds);
  }
}
