import {
  InvalidPouleSizeError,
  InvalidPoulesEntryCountError,
  LateCheckInNotPossibleError,
  NoNewRoundPossibleError,
  PelCoreError,
  UnreachableCaseError,
} from './errors';

describe('engine errors', () => {
  it('prints the key and the compact details', () => {
    const error = new InvalidPoulesEntryCountError(5);
    expect(error.toString()).toBe('PEL_CORE-ERROR-INVALID_POULES_ENTRY_COUNT ({"count":5})');
    expect(error).toBeInstanceOf(PelCoreError);
    expect(error).toBeInstanceOf(Error);
    expect(error.message).toBe(InvalidPoulesEntryCountError.KEY);
  });

  it('translates the key with the details as parameters', () => {
    const translate = (key: string, params: Record<string, unknown>) => `${key}|${JSON.stringify(params)}`;
    expect(new InvalidPouleSizeError(undefined, 2).translatedMessage(translate)).toBe(
      'PEL_CORE-ERROR-INVALID_POULE_SIZE|{"pouleName":"?","count":2}',
    );
    expect(new LateCheckInNotPossibleError().details).toEqual({ message: 'Check-in is not possible anymore' });
    expect(new NoNewRoundPossibleError().toString()).toBe('PEL_CORE-ERROR-NO_NEW_ROUND_POSSIBLE ({})');
  });

  it('names the unexpected value of a closed set', () => {
    expect(new UnreachableCaseError('firstWithBest').message).toBe('Unreachable case: "firstWithBest"');
  });
});
