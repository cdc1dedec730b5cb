import { matchEntryIds, seededRandom, type EntryId, type IdRound, type IdRounds } from '../core';
import { MatchHistory } from '../history';
import { LastOneStandingTeamDraw } from './last-one-standing-team-draw';

const entries = (n: number) => Array.from({ length: n }, (_, i) => 'e' + (i + 1));

function byesOf(round: IdRound): EntryId[] {
  return round.filter((match) => match.length === 1).flatMap(matchEntryIds);
}

describe('LastOneStandingTeamDraw', () => {
  it('plays the first half against the second half in the first round', () => {
    expect(LastOneStandingTeamDraw.calculateTeamModeRound(entries(7), [])).toEqual([
      ['e1', 'e4'],
      ['e2', 'e5'],
      ['e3', 'e6'],
      ['e7'],
    ]);
    expect(LastOneStandingTeamDraw.calculateTeamModeRound(entries(1), [[['e1', 'e2']]])).toEqual([]);
  });

  it('lets the bye entry play next and hands the bye to the lowest ranked of the others', () => {
    const first = LastOneStandingTeamDraw.createFirstRound(entries(7));
    for (let seed = 1; seed <= 3; seed++) {
      const second = LastOneStandingTeamDraw.calculateTeamModeRound(entries(7), [first], seededRandom(seed));
      expect(byesOf(second)).toEqual(['e6']);
      expect(second.filter((match) => match.length === 2).flat()).toContain('e7');
    }
  });

  it('rotates the bye: nobody has it twice before everybody had it once, nor twice in a row', () => {
    const random = seededRandom(8);
    const rounds: IdRounds = [];
    for (let r = 0; r < 14; r++) rounds.push(LastOneStandingTeamDraw.calculateTeamModeRound(entries(7), rounds, random));
    const byes = rounds.map((round) => byesOf(round)[0]);
    expect(new Set(byes.slice(0, 7)).size).toBe(7);
    expect(new Set(byes.slice(7)).size).toBe(7);
    byes.forEach((bye, r) => expect(bye).not.toBe(byes[r - 1]));
  });

  it('pairs entries that have not met yet', () => {
    const rounds: IdRounds = [
      [['e1', 'e3'], ['e2', 'e4']],
      [['e1', 'e2'], ['e3', 'e4']],
    ];
    const history = new MatchHistory(entries(4), rounds, [], 1);
    expect(LastOneStandingTeamDraw.getRoundRating(['e1', 'e2', 'e3', 'e4'], history)).toBe(10);
    const round = LastOneStandingTeamDraw.calculateTeamModeRound(entries(4), rounds, seededRandom(1));
    expect(round.map((match) => [...(match as EntryId[])].sort().join('-')).sort()).toEqual(['e1-e4', 'e2-e3']);
  });
});
