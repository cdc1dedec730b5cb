import { de, enUS, zhCN } from 'date-fns/locale';

import { DateFormatterCache, formatDuration, loadDateLocale, toValidDate } from './date-format';

describe('formatDuration', () => {
  it.each([
    [0, '0s'],
    [999, '0s'],
    [5_000, '05s'],
    [59_999, '59s'],
    [65_000, '1m 05s'],
    [3_600_000, '01h'],
    [90_061_000, '1d 1h 1m 01s'],
    [86_400_000 * 12 + 600_000, '12d 10m'],
  ])('%i ms gives %s', (ms, expected) => {
    expect(formatDuration(ms)).toBe(expected);
  });

  it.each([
    [0, '0 s'],
    [85_000, '1 min 25 s'],
    [3_600_000, '01 h'],
    [90_061_000, '1 d 1 h 1 min 01 s'],
  ])('%i ms gives %s in German', (ms, expected) => {
    expect(formatDuration(ms, 'de-DE')).toBe(expected);
  });
});

describe('toValidDate', () => {
  it.each([[''], [null], [undefined], ['not a date'], [Number.NaN]])('%j is no date', (value) => {
    expect(toValidDate(value)).toBeUndefined();
  });

  it('accepts dates, timestamps and date texts', () => {
    const date = new Date('2026-03-01T10:00:00Z');
    expect(toValidDate(date)).toBe(date);
    expect(toValidDate(date.getTime())?.getTime()).toBe(date.getTime());
    expect(toValidDate('2026-03-01T10:00:00Z')?.getTime()).toBe(date.getTime());
  });
});

describe('loadDateLocale', () => {
  it('chooses by primary subtag, defaults to en-US and loads each locale once', async () => {
    expect((await loadDateLocale('de-AT')).code).toBe(de.code);
    expect((await loadDateLocale('ZH-TW')).code).toBe(zhCN.code);
    expect(await loadDateLocale('sv-SE')).toBe(enUS);
    expect(loadDateLocale('de-DE')).toBe(loadDateLocale('de'));
  });
});

describe('DateFormatterCache', () => {
  it('keeps one formatter per tag and preset', () => {
    const cache = new DateFormatterCache();
    expect(cache.get('de-DE', 'date')).toBe(cache.get('de-DE', 'date'));
    expect(cache.get('de-DE', 'time')).not.toBe(cache.get('de-DE', 'date'));
  });

  it('formats in the tag’s style and survives a tag the platform rejects', () => {
    const cache = new DateFormatterCache();
    const date = new Date(2026, 2, 1, 14, 5);
    expect(cache.get('de-DE', 'dateTime').format(date)).toBe('01.03.2026, 14:05');
    expect(cache.get('not_a_tag!', 'time').format(date)).toBe(cache.get('en-US', 'time').format(date));
  });
});
