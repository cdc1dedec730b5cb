import type { SupportedLanguage } from '../config';
import { initialLanguage } from './language';
import { browserLanguages, localeIdFactory, pickLocale } from './locale';

const en: SupportedLanguage = { code: 'en', name: 'English' };
const de: SupportedLanguage = { code: 'de', name: 'Deutsch' };
const nl: SupportedLanguage = { code: 'nl', name: 'Nederlands' };

function storageWith(language?: string): Pick<Storage, 'getItem'> {
  return { getItem: (key) => (key === 'pel-language' ? (language ?? null) : null) };
}

describe('pickLocale', () => {
  it.each([
    ['de', ['en-GB', 'de-AT'], 'de-AT'],
    [' de ', ['en-GB', ' de-CH '], 'de-CH'],
    ['nl', ['nl-BE', 'de-DE'], 'nl-BE'],
    ['it', ['en-GB'], 'it'],
    [undefined, ['fr-FR'], 'fr-FR'],
    ['', [], 'en-US'],
    [null, [''], 'en-US'],
  ])('stored %j with browser tags %j gives %s', (stored, tags, expected) => {
    expect(pickLocale(stored, tags)).toBe(expected);
  });
});

describe('localeIdFactory', () => {
  it.each([
    ['nl', ['nl-BE', 'de-DE'], 'nl-BE'],
    [undefined, ['fr-FR'], 'fr-FR'],
    [undefined, [], 'en-US'],
    // No locale data for Polish or made-up tags: number formatting would fail without en-US.
    ['pl', ['pl-PL'], 'en-US'],
    ['xx', [], 'en-US'],
  ])('stored %j with browser tags %j gives %s', (stored, tags, expected) => {
    expect(localeIdFactory(storageWith(stored), tags)).toBe(expected);
  });
});

describe('browserLanguages', () => {
  it('prefers the preference list, then the one language, else nothing', () => {
    expect(browserLanguages({ languages: ['de-AT', 'en'], language: 'fr' })).toEqual(['de-AT', 'en']);
    expect(browserLanguages({ languages: [], language: 'fr' })).toEqual(['fr']);
    expect(browserLanguages({ languages: [], language: '' })).toEqual([]);
  });
});

describe('initialLanguage', () => {
  it.each([
    ['an unsupported stored language yields to the browser', [en, de], 'nl', ['nl-BE', 'de-DE'], 'de'],
    ['a supported stored language wins', [en, de, nl], 'nl', ['de-DE'], 'nl'],
    ['no supported browser language gives the fallback', [en, de], undefined, ['fr-FR'], 'en'],
    ['the fallback is the first supported language', [de, en], undefined, [], 'de'],
    ['an edition without languages falls back to en', [], 'de', ['de-DE'], 'en'],
  ])('%s', (_name, supported, stored, tags, expected) => {
    expect(initialLanguage(supported, stored, tags)).toBe(expected);
  });
});
