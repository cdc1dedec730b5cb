import { DrawRating } from './draw-rating';
import { MatchHistory } from './match-history';

describe('DrawRating', () => {
  it('scores similarity by shared entries', () => {
    expect(DrawRating.getMatchSimilarityScore([['a', 'b'], ['c', 'd']], [['a', 'c'], ['e', 'f']])).toBe(2);
    expect(DrawRating.getMatchToRoundSimilarityScore([], ['a', 'b'])).toBe(0);
    expect(DrawRating.getMatchToRoundSimilarityScore([['a', 'x'], ['a', 'b']], ['b', 'a'])).toBe(2);
  });

  it('scores fairness of positions in the order', () => {
    expect(DrawRating.getFairnessForMatch(['p', 'q', 'r', 's'], ['p', 'q', 'r', 's'])).toBe(4);
    expect(DrawRating.getFairnessForMatch(['p', 'q', 'r', 's'], ['p', 's', 'q', 'r'])).toBe(2);
    expect(DrawRating.getFairnessForRound(2, ['p', 'q', 'r', 's'], ['p', 'q', 'r', 's'])).toBe(2);
  });

  it('penalises repeated opponents and repeated teams', () => {
    const lastRound = [[['a', 'b'], ['c', 'd']]];
    const history = new MatchHistory(['a', 'b', 'c', 'd'], [lastRound], [[0]], 2);
    expect(DrawRating.getAgainstRating(history, [['a', 'b'], ['c', 'd']])).toBe(100);
    expect(DrawRating.getAgainstRating(history, [['a', 'c'], ['b', 'd']])).toBe(50);
    expect(DrawRating.getAgainstRating(history, [['a', 'b']])).toBe(0);
    expect(DrawRating.getMatchRating(history, lastRound, [['b', 'a'], ['c', 'd']])).toBe(200);
    expect(DrawRating.getRoundRating(history, [['a', 'c'], ['b', 'd']], lastRound)).toBe(50);
    expect(DrawRating.countRepeatedPartnerPairs(history, [['a', 'b'], ['c', 'd'], ['a']])).toBe(2);
    expect(DrawRating.didPlayLastRound([[['a', 'b']]], ['a', 'b'])).toBe(false);
  });

  it('leaves team ratings out for single players', () => {
    const lastRound = [['a', 'b']];
    const history = new MatchHistory(['a', 'b'], [lastRound], [[0]]);
    expect(DrawRating.getMatchRating(history, lastRound, ['a', 'b'])).toBe(25);
  });
});
