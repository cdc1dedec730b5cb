import { formatDisciplineLabel, formatRoundName, type Translator } from './labels';

const english: Record<string, string> = {
  'COMMON-TOURNAMENT-ROUND_NAME': 'Round {index}',
  'SHORT_COMMON-TOURNAMENT-ROUND_NAME': '{index}',
  FINALS: '1/{denominator} Finals',
  SHORT_FINALS: '1/{denominator}',
  THIRD_PLACE: 'Third place',
};

/** Fills "{name}" placeholders like the translation service does. */
const translate: Translator = (key, params = {}) =>
  (english[key] ?? key).replace(/\{(\w+)\}/g, (_, name: string) => String(params[name]));

describe('formatDisciplineLabel', () => {
  it.each([
    [{ shortName: 'D1', name: 'Open' }, '[D1] Open'],
    [{ shortName: 'D1', name: '' }, '[D1]'],
    [{ shortName: '', name: 'Open' }, 'Open'],
    [undefined, ''],
  ])('%o gives "%s"', (discipline, label) => {
    expect(formatDisciplineLabel(discipline)).toBe(label);
  });
});

describe('formatRoundName', () => {
  it.each([
    [{ index: 2 }, {}, 'Round 3'],
    [{ index: 2 }, { short: true }, '3'],
    [{ index: 0 }, { short: true }, '1'],
    [{ index: 5, name: 'FINALS', nameParams: { denominator: 4 } }, {}, '1/4 Finals'],
    [{ index: 5, name: 'FINALS', nameParams: { denominator: 4 } }, { short: true }, '1/4'],
    [{ index: 5, name: 'THIRD_PLACE' }, {}, 'Third place'],
    [{ index: 1 }, { defaultKey: 'OTHER' }, 'OTHER'],
  ])('%o with %o gives "%s"', (round, options, text) => {
    expect(formatRoundName(translate, round, options)).toBe(text);
  });

  it('hands a named round its parameters and an unnamed one its number', () => {
    const spy = vi.fn<Translator>(() => '');
    formatRoundName(spy, { index: 0, name: 'THIRD_PLACE' });
    formatRoundName(spy, { index: 3 });
    expect(spy.mock.calls).toEqual([
      ['THIRD_PLACE', {}],
      ['COMMON-TOURNAMENT-ROUND_NAME', { index: 4 }],
    ]);
  });
});
