import MessageFormat from '@messageformat/core';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { TRANSLATION_NAMESPACES } from './translation-resources';

const I18N = join(__dirname, '../../../assets/i18n');
const LANGUAGES = ['en', 'de', 'nl', 'it', 'da'] as const;

function dictionary(namespace: string, language: string): Record<string, string> {
  return JSON.parse(readFileSync(join(I18N, namespace, `${language}.json`), 'utf8')) as Record<string, string>;
}

function prefixOf(namespace: string): string {
  return `${namespace.toUpperCase().replaceAll('-', '_')}-`;
}

describe('translation files', () => {
  it('keep each namespace’s keys under its prefix and no key in two namespaces', () => {
    const owner = new Map<string, string>();
    for (const namespace of TRANSLATION_NAMESPACES) {
      for (const key of Object.keys(dictionary(namespace, 'en'))) {
        if (namespace !== 'shared') expect(key.startsWith(prefixOf(namespace)), key).toBe(true);
        expect(owner.get(key), key).toBeUndefined();
        owner.set(key, namespace);
      }
    }
  });

  it('call a court a piste in every language of the petanque edition, never a table', () => {
    const tableWords: Record<string, RegExp> = { de: /tisch/i, nl: /tafel/i, it: /tavol/i, da: /\bbord/i, en: /table/i };
    for (const language of LANGUAGES) {
      const texts = Object.assign({}, ...TRANSLATION_NAMESPACES.map((namespace) => dictionary(namespace, language)), dictionary('shared/sport-overrides/petanque', language));
      const courts = Object.entries(texts as Record<string, string>).filter(([key]) => /COURT/.test(key) && !/^STANDINGS-/.test(key));
      expect(courts.length, language).toBeGreaterThan(20);
      expect(courts.filter(([, text]) => tableWords[language]!.test(text)), language).toEqual([]);
    }
  });

  it('count points, not goals, in every language of the petanque edition', () => {
    const goalWords: Record<string, RegExp> = { de: /\btor|tore\b|tordiff/i, nl: /doel/i, it: /\bret[ei]\b|\bgol\b/i, da: /\bmål/i, en: /\bgoal/i };
    for (const language of LANGUAGES) {
      const texts: Record<string, string> = Object.assign({}, ...TRANSLATION_NAMESPACES.map((namespace) => dictionary(namespace, language)), dictionary('shared/sport-overrides/petanque', language));
      expect(Object.entries(texts).filter(([, text]) => goalWords[language]!.test(text)), language).toEqual([]);
    }
  });

  it('promise no draw in quick entry where the edition hides the draw, as petanque does', () => {
    const edition = JSON.parse(readFileSync(join(__dirname, '../../../assets/shared-assets/0/app-configurations/petanque/pel-app-config.json'), 'utf8'));
    expect(edition.featureFlags.hideDraw).toBe(true);
    for (const language of LANGUAGES) {
      const draw = dictionary('shared', language)['COMMON-DRAW']!;
      const explanation = { ...dictionary('tournament-setup', language), ...dictionary('shared/sport-overrides/petanque', language) }['TOURNAMENT_SETUP-FORM_EXPLANATION-QUICK_ENTRY']!;
      expect(explanation.toLowerCase(), language).not.toContain(draw.toLowerCase());
    }
  });

  it('give every language every English key', () => {
    for (const language of LANGUAGES.filter((code) => code !== 'en')) {
      for (const namespace of TRANSLATION_NAMESPACES) {
        expect(Object.keys(dictionary(namespace, language)).sort(), `${language} ${namespace}`).toEqual(Object.keys(dictionary(namespace, 'en')).sort());
      }
    }
  });

  it('draw no emoji, which machines without an emoji font show as empty boxes', () => {
    for (const language of LANGUAGES) {
      for (const namespace of TRANSLATION_NAMESPACES) {
        const drawnAsBoxes = Object.entries(dictionary(namespace, language)).filter(([, message]) => /\p{Extended_Pictographic}/u.test(message));
        expect(drawnAsBoxes, `${language} ${namespace}`).toEqual([]);
      }
    }
  });

  it('hold only messages the ICU compiler accepts', () => {
    for (const language of LANGUAGES) {
      const compiler = new MessageFormat(language);
      for (const namespace of TRANSLATION_NAMESPACES) {
        for (const [key, message] of Object.entries(dictionary(namespace, language))) {
          expect(() => compiler.compile(message), `${language} ${key}`).not.toThrow();
        }
      }
    }
  });

  it('write placeholders in single braces, as the ICU compiler reads them', () => {
    for (const language of LANGUAGES) {
      for (const namespace of TRANSLATION_NAMESPACES) {
        for (const [key, message] of Object.entries(dictionary(namespace, language))) expect(message, `${language} ${key}`).not.toMatch(/\{\{/);
      }
    }
  });

  it('count the poule error by its count', () => {
    const message = new MessageFormat('en').compile(dictionary('shared', 'en')['PEL_CORE-ERROR-INVALID_POULE_SIZE']!);
    expect(message({ pouleName: 'A', count: 1 })).toBe('Poule A has only 1 entry, but a poule needs 3 or 4 entries.');
    expect(message({ pouleName: 'B', count: 5 })).toBe('Poule B has 5 entries, but a poule needs 3 or 4 entries.');
  });
});
