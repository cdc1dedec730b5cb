import {
  platformRandom,
  TournamentModeBase,
  type DisciplineEntryType,
  type EntryId,
  type IdRound,
  type IdRounds,
  type LateCheckInMeta,
  type ModeStandingsRow,
  type PreDrawResult,
  type RandomSource,
  type StageOptions,
  type Winners,
} from '../core';
import { LastOneStandingDraw } from './last-one-standing-draw';
import { LastOneStandingTeamDraw } from './last-one-standing-team-draw';

/** Every lost match costs a life; rounds are drawn among the living until at most one is left. */
export class LastOneStandingMode extends TournamentModeBase {
  constructor(private readonly random: RandomSource = platformRandom) {
    super('last_one_standing');
  }

  /** Only entries that are not paused and still have lives are drawn. */
  override filterStandings<Row extends ModeStandingsRow>(rows: Row[]): Row[] {
    return rows.filter((row) => !row.paused && (row.lives ?? 0) > 0);
  }

  override newRound(
    entries: EntryId[],
    idRounds: IdRounds,
    _winners: Winners,
    _options: StageOptions,
    entryType: DisciplineEntryType,
  ): Promise<IdRounds> {
    return Promise.resolve([this.drawRound(entries, idRounds, entryType)]);
  }

  /** The next round as soon as the last one is complete; the stage option `preDrawMatches` plays no part. */
  override preDrawMatches(
    entries: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    entryType: DisciplineEntryType,
  ): Promise<PreDrawResult | undefined> {
    if (!LastOneStandingDraw.lastRoundComplete(entries, idRounds, winners)) return Promise.resolve(undefined);
    return Promise.resolve({ matches: this.drawRound(entries, idRounds, entryType), roundIndex: idRounds.length });
  }

  override lateCheckInEnabled(): boolean {
    return true;
  }

  override createLateCheckInMeta(rows: ModeStandingsRow[], options: StageOptions): LateCheckInMeta {
    const lives = rows.map((row) => row.lives);
    return { maxLostMatchesOffset: LastOneStandingDraw.calculateLivesOffset(lives, options.maxLostMatches) };
  }

  override initializeFromSeed(): IdRounds {
    throw new Error('Initialize from seed not supported for last one standing');
  }

  private drawRound(entries: EntryId[], idRounds: IdRounds, entryType: DisciplineEntryType): IdRound {
    return entryType === 'monster_dyp'
      ? LastOneStandingDraw.calculateMonsterDypRound(entries, idRounds, this.random)
      : LastOneStandingTeamDraw.calculateTeamModeRound(entries, idRounds, this.random);
  }
}
