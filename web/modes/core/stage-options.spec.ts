import { defaultStageOptions } from './stage-options';

describe('defaultStageOptions', () => {
  it('fills every member with its default', () => {
    expect(defaultStageOptions()).toEqual({
      pointsForWin: 2,
      pointsForDraw: 1,
      courtsPerMatch: 1,
      maxLostMatches: 3,
      byeRating: false,
      useCloseMatchRating: false,
      closeMatchDifference: 1,
      closeMatchPointsWin: 2,
      closeMatchPointsLoose: 1,
      numPlayersPerTeam: 1,
      hasMatchConfiguration: false,
      matchConfigurations: [
        { name: 'Default', draw: false, numPoints: 7, numSets: 1, twoAhead: false, quickEntry: false },
      ],
      eliminationThirdPlace: true,
      preventByes: false,
      preDrawMatches: false,
      pairingStyle: 'monrad',
      randomizeEntries: true,
    });
  });

  it('keeps given falsy values, treats null as missing and reads encounter settings from the top level', () => {
    const options = defaultStageOptions({ pointsForDraw: 0, byeRating: null, numPoints: 13, draw: true });
    expect(options.pointsForDraw).toBe(0);
    expect(options.byeRating).toBe(false);
    expect(options.matchConfigurations).toEqual([
      { name: 'Default', draw: true, numPoints: 13, numSets: 1, twoAhead: false, quickEntry: false },
    ]);
  });

  it('ignores a nested configuration list and copies the planned rounds as given', () => {
    const partial = { matchConfigurations: [{ name: 'X' }], numRoundsPlanned: 5 } as never;
    const options = defaultStageOptions(partial);
    expect(options.matchConfigurations[0]?.name).toBe('Default');
    expect(options.numRoundsPlanned).toBe(5);
    expect('minPlannedRounds' in options).toBe(false);
    expect('bucketCategories' in options).toBe(false);
  });
});
