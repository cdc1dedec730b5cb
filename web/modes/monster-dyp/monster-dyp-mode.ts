import {
  platformRandom,
  TournamentModeBase,
  type EntryId,
  type IdRounds,
  type PreDrawResult,
  type RandomSource,
  type StageOptions,
  type Winners,
} from '../core';
import { MonsterDypDraw } from './monster-dyp-draw';
import { MonsterLateCheckIn } from './monster-late-check-in';
import { MonsterPreDraw } from './monster-pre-draw';
import { canDrawWithoutByes } from './team-split';

/** Individual players drawn into new teams every round; paused players sit out. */
export class MonsterDypMode extends TournamentModeBase {
  constructor(private readonly random: RandomSource = platformRandom) {
    super('monster_dyp');
  }

  /** Completes a round started by pre-drawn matches, else draws the next round whole. */
  override newRound(players: EntryId[], idRounds: IdRounds, _winners: Winners, options: StageOptions): Promise<IdRounds> {
    const state = MonsterPreDraw.getRoundState(players, idRounds);
    if (state.partialRound >= 0) {
      const rest = MonsterPreDraw.drawRest(players, idRounds, options, state, this.random);
      return Promise.resolve([rest?.matches ?? []]);
    }
    const t = options.numPlayersPerTeam;
    const byeless = options.preventByes && canDrawWithoutByes(players.length, t);
    return Promise.resolve([MonsterDypDraw.calculateRound(players, idRounds, t, byeless, this.random)]);
  }

  override initializeFromSeed(): IdRounds {
    throw new Error('Initialize from seed not supported for monster dyp');
  }

  override lateCheckInEnabled(): boolean {
    return true;
  }

  override lateCheckIn(
    players: EntryId[],
    idRounds: IdRounds,
    newPlayers: EntryId[],
    options: StageOptions,
    winners: Winners,
  ): IdRounds {
    return MonsterLateCheckIn.fillRunningRound(players, idRounds, winners, newPlayers, options, this.random);
  }

  override preDrawMatches(
    players: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    _entryType: unknown,
    options: StageOptions,
  ): Promise<PreDrawResult | undefined> {
    return Promise.resolve(MonsterPreDraw.preDraw(players, idRounds, winners, options, this.random));
  }

  override partialRoundIndex(players: EntryId[], idRounds: IdRounds): number | undefined {
    const { partialRound } = MonsterPreDraw.getRoundState(players, idRounds);
    return partialRound >= 0 ? partialRound : undefined;
  }
}
