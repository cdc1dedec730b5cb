import {
  matchEntryIds,
  platformRandom,
  union,
  type EntryId,
  type IdMatch,
  type IdRounds,
  type RandomSource,
  type StageOptions,
  type Winners,
} from '../core';
import { MonsterDypDraw } from './monster-dyp-draw';
import { MonsterPreDraw } from './monster-pre-draw';
import { canDrawWithoutByes } from './team-split';

/** Late players, with those on the bye of the round being played, are drawn into extra matches of that round. */
export class MonsterLateCheckIn {
  static fillRunningRound(
    players: EntryId[],
    idRounds: IdRounds,
    winners: Winners,
    newPlayers: EntryId[],
    options: StageOptions,
    random: RandomSource = platformRandom,
  ): IdRounds {
    if (idRounds.length === 0) return idRounds;
    const all = union(players, newPlayers);
    const state = MonsterPreDraw.getRoundState(all, idRounds);
    const runningIndex = state.runningRound;
    const running = idRounds[runningIndex];
    if (!running || MonsterPreDraw.roundComplete(idRounds, winners, runningIndex)) return idRounds;

    const matches = running.filter((match) => match.length === 2);
    const placed = new Set([...matches.flatMap(matchEntryIds), ...MonsterPreDraw.playersInRound(idRounds[state.partialRound])]);
    const pool = all.filter((player) => !placed.has(player));
    const t = options.numPlayersPerTeam;
    if (pool.length < 2 * t) return idRounds;

    const byeless = options.preventByes && canDrawWithoutByes(pool.length, t);
    const extra = MonsterDypDraw.calculateRound(pool, idRounds.slice(0, runningIndex + 1), t, byeless, random);
    const newMatches = extra.filter((match) => match.length === 2);
    if (newMatches.length === 0) return idRounds;

    const byes = byeList(running, newMatches, extra, options.preventByes);
    const round: IdMatch[] = [...matches, ...newMatches];
    if (byes.length > 0) round.push([byes]);
    return idRounds.map((existing, index) => (index === runningIndex ? round : existing));
  }
}

/**
 * Players of the old bye who got no new match, and, when byes are allowed, the new draw's bye players.
 * With `preventByes` and no bye-free split, players left over by the new draw get neither.
 */
function byeList(running: IdMatch[], newMatches: IdMatch[], extra: IdMatch[], preventByes: boolean): EntryId[] {
  const inNewMatch = new Set(newMatches.flatMap(matchEntryIds));
  const oldByes = running.filter((match) => match.length === 1).flatMap(matchEntryIds);
  const extraByes = preventByes ? [] : extra.filter((match) => match.length === 1).flatMap(matchEntryIds);
  return union(
    oldByes.filter((player) => !inNewMatch.has(player)),
    extraByes,
  );
}
