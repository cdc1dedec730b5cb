// The words the transaction and change views show: every change the store writes has a title in
// all five languages, and the petanque edition names tables, matches, disciplines and standings
// in its own words.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import * as changes from '../../store/changes/changes';

const I18N = join(__dirname, '../../../assets/i18n');
const LANGUAGES = ['en', 'de', 'nl', 'it', 'da'] as const;

function texts(path: string): Record<string, string> {
  return JSON.parse(readFileSync(join(I18N, path), 'utf8')) as Record<string, string>;
}

function labelled(prefix: string, dictionary: Record<string, string>): string[] {
  return Object.keys(dictionary).filter((key) => key.startsWith(prefix)).sort();
}

/** The label keys of every change kind the store declares. */
function changeKindKeys(): string[] {
  return (Object.values(changes) as unknown[])
    .filter((value): value is { name: changes.ChangeName } =>
      typeof value === 'object' && value !== null && 'name' in value && 'create' in value && 'check' in value)
    .map((kind) => changes.changeLabelKey(kind.name))
    .filter((key): key is string => key !== undefined)
    .sort();
}

describe('texts of the transaction and change views', () => {
  const english = texts('sync/en.json');

  it('give every labelled change kind of the store a title', () => {
    expect(labelled('SYNC-CHANGE-', english)).toEqual(changeKindKeys());
    expect(labelled('SYNC-CHANGE-', english)).toHaveLength(53);
    expect(labelled('SYNC-TRANSACTION-', english)).toHaveLength(67);
  });

  it.each(LANGUAGES)('are complete and filled in %s', (language) => {
    const dictionary = texts(`sync/${language}.json`);
    expect(Object.keys(dictionary).sort()).toEqual(Object.keys(english).sort());
    expect(Object.entries(dictionary).filter(([, text]) => text.trim() === '')).toEqual([]);
  });

  it.each(LANGUAGES)('in the petanque edition use its own words in %s', (language) => {
    const overrides = texts(`shared/sport-overrides/petanque/${language}.json`);
    const base = texts(`sync/${language}.json`);
    const sportWords = /Table|Match|Discipline|Standings/;
    const named = Object.keys(english).filter((key) => /^SYNC-(TRANSACTION|CHANGE)-/.test(key) && sportWords.test(english[key]!));
    const overridden = Object.keys(overrides).filter((key) => key.startsWith('SYNC-'));
    expect(overridden.filter((key) => !(key in base))).toEqual([]);
    if (language === 'en') {
      expect(named).toHaveLength(53);
      expect(overridden.sort()).toEqual([...named].sort());
      expect(overridden.filter((key) => sportWords.test(overrides[key]!))).toEqual([]);
    } else {
      // A language whose word for the sport is the common one (Italian "partita") needs no override.
      expect(overridden.filter((key) => !named.includes(key))).toEqual([]);
      expect(overridden.filter((key) => overrides[key] === base[key])).toEqual([]);
    }
  });

  it.each([
    ['sync/en.json', 'SYNC-TRANSACTION-SAVE_MATCH_RESULT', 'Match Result Saved'],
    ['sync/en.json', 'SYNC-TRANSACTION-CREATE_STAGE_FROM_SEEDS', 'Stage Created from Seeds'],
    ['sync/en.json', 'SYNC-TRANSACTION-ENSURE_COURTS', 'Tables Added'],
    ['sync/en.json', 'SYNC-TRANSACTION-MARK_PARTICIPANT', 'Entry Marked'],
    ['sync/en.json', 'SYNC-CHANGE-ADD_COURTS', 'Tables Added to Tournament'],
    ['shared/sport-overrides/petanque/en.json', 'SYNC-TRANSACTION-ADD_DISCIPLINE', 'Event Added'],
    ['shared/sport-overrides/petanque/en.json', 'SYNC-CHANGE-ADD_COURTS', 'Pistes Added to Tournament'],
    ['shared/sport-overrides/petanque/en.json', 'SYNC-TRANSACTION-SAVE_MATCH_RESULT', 'Game Result Saved'],
    ['shared/sport-overrides/petanque/en.json', 'SYNC-TRANSACTION-UPDATE_STANDINGS', 'Rankings Updated'],
  ])('%s words %s as "%s"', (file, key, text) => {
    expect(texts(file)[key]).toBe(text);
  });
});
