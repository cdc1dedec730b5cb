import { validateTransactionChain, type ChainLink } from './transaction-chain';

const link = (
  number: number,
  internalId: string,
  basedOn: string | null,
  tournamentId = 'pel:T',
): ChainLink => ({
  _id: `${tournamentId}:${number}:${internalId}`,
  tournamentId,
  number,
  internalId,
  basedOn,
});

const linked = (...numbers: number[]) =>
  numbers.map((n, i) => link(n, `i${n}`, i === 0 && n === 0 ? null : `i${n - 1}`));

describe('validateTransactionChain', () => {
  it.each([
    ['an empty list', [], true, undefined],
    ['an empty partial list', [], false, undefined],
    ['a single first transaction', [link(0, 'a', null)], true, undefined],
    [
      'a first transaction with a base',
      [link(0, 'a', 'x')],
      true,
      {
        errorDetail: 'BASE-TRANSACTION-BASED-ON',
        lastValidTransactionId: null,
        lastValidTransactionNumber: null,
      },
    ],
    ['a first transaction with a base, partial', [link(0, 'a', 'x')], false, undefined],
    [
      '3, 4, 5',
      linked(3, 4, 5),
      true,
      {
        errorDetail: 'BASE-TRANSACTION-NUMBER',
        lastValidTransactionId: null,
        lastValidTransactionNumber: null,
      },
    ],
    ['3, 4, 5, partial', linked(3, 4, 5), false, undefined],
    [
      '0, 1, 3',
      linked(0, 1, 3),
      true,
      {
        errorDetail: 'GAP-IN-TRANSACTION-NUMBERS',
        lastValidTransactionId: 'pel:T:1:i1',
        lastValidTransactionNumber: 1,
      },
    ],
    [
      '0, 1, 1, 2',
      [link(0, 'i0', null), link(1, 'i1', 'i0'), link(1, 'j1', 'i0'), link(2, 'i2', 'i1')],
      true,
      {
        errorDetail: 'GAP-IN-TRANSACTION-NUMBERS',
        lastValidTransactionId: 'pel:T:1:i1',
        lastValidTransactionNumber: 1,
      },
    ],
    [
      'a wrong base',
      [link(0, 'i0', null), link(1, 'i1', 'zz')],
      true,
      {
        errorDetail: 'TRANSACTION-BASED-ON-INVALID-TRANSACTION',
        lastValidTransactionId: 'i0',
        lastValidTransactionNumber: 0,
      },
    ],
    [
      'a repeated internal id',
      [link(0, 'i0', null), link(1, 'i0', 'i0')],
      true,
      {
        errorDetail: 'DUPLICATE-TRANSACTION-REFERENCE',
        lastValidTransactionId: 'pel:T:0:i0',
        lastValidTransactionNumber: 0,
      },
    ],
  ])('%s', (_name, list, fullChain, error) => {
    const result = validateTransactionChain(list, { fullChain });
    expect(result.isValid).toBe(error === undefined);
    if (error) expect(result.error).toEqual({ tournamentId: 'pel:T', ...error });
  });

  it('full chain is the default, also without options', () => {
    expect(validateTransactionChain(linked(3, 4)).error?.errorDetail).toBe(
      'BASE-TRANSACTION-NUMBER',
    );
  });

  it('sorts the caller list in place and judges it in chain order', () => {
    const list = [link(2, 'i2', 'i1'), link(0, 'i0', null), link(1, 'i1', 'i0')];
    expect(validateTransactionChain(list).isValid).toBe(true);
    expect(list.map((t) => t.number)).toEqual([0, 1, 2]);
  });

  it('reports the tournament of the lowest-numbered transaction', () => {
    const list = [
      link(1, 'i1', 'i0', 'pel:B'),
      link(0, 'i0', null, 'pel:A'),
      link(5, 'i5', 'i4', 'pel:B'),
    ];
    expect(validateTransactionChain(list).error).toMatchObject({
      tournamentId: 'pel:A',
      errorDetail: 'GAP-IN-TRANSACTION-NUMBERS',
    });
  });
});
