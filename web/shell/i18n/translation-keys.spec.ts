// Every translation key the code and templates use must exist in English and German; the other
// languages may lack only what they are known to lack (those texts come from the fallback).
import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';

import { TOURNAMENT_MODES, modeDescriptionKey, modeLabelKey } from '../../modes/core/tournament-mode';
import { RoundNameKey, shortRoundNameKey } from '../../modes/core/round-names';
import { SNAKE_DRAW_BUCKET_LABEL_KEY } from '../../modes/core/buckets';
import { STANDINGS_COLUMN_IDS } from '../../modes/core/standings-columns';
import { TOURNAMENT_STATES } from '../../store/records/entities';
import { outcomeText } from '../errors/error-report-outcome';
import { TRANSLATION_NAMESPACES } from './translation-resources';

const ROOT = join(__dirname, '../../..');
const I18N = join(ROOT, 'assets/i18n');

const PREFIXES = [
  'COMMON', 'STANDINGS', 'PEL_CORE', 'TOURNAMENT_SETUP', 'TOURNAMENT_LIST', 'CHECK_IN', 'TOURNAMENT',
  'PLAYER_DB', 'ACCOUNT', 'DISPLAY', 'SYNC', 'ERROR_REPORT',
];
const ROUND_KEYS = Object.values(RoundNameKey);
// A quoted key, or the start of one that the code completes (`PREFIX-${…}` or 'PREFIX-' + …).
const KEY = new RegExp(
  String.raw`(['"\x60])((?:SHORT_)?(?:(?:${PREFIXES.join('|')})-[A-Za-z0-9_-]*|${ROUND_KEYS.join('|')}))(\$\{|\1)`,
  'g',
);

/** Keys the code builds from a prefix; each family lists its keys or says why it is not here. */
const FAMILIES: Record<string, string[] | string> = {
  'COMMON-MODES-': TOURNAMENT_MODES.flatMap((mode) => [modeLabelKey(mode), modeDescriptionKey(mode)]),
  'COMMON-TOURNAMENT_STATE-': TOURNAMENT_STATES.map((state) => `COMMON-TOURNAMENT_STATE-${state}`),
  'COMMON-BUCKET_CATEGORIES-': [SNAKE_DRAW_BUCKET_LABEL_KEY],
  // Header, long name and explanation of every standings column.
  ...Object.fromEntries(
    ['STANDINGS-TABLE_HEAD_', 'STANDINGS-LONG_', 'STANDINGS-EXPLANATION_'].map((prefix) => [prefix, STANDINGS_COLUMN_IDS.map((id) => prefix + id)]),
  ),
  'COMMON-FORM_ERRORS-': [
    'required', 'email', 'minlength', 'maxlength', 'username', 'passwordMismatch', 'slugAlreadyExists', 'slugInvalidCharacters',
  ].map((validator) => `COMMON-FORM_ERRORS-${validator}`),
  'ERROR_REPORT-TEXT-': (['shared', 'downloaded'] as const).flatMap((kind) =>
    [undefined, true as const].map((uploadFailed) => outcomeText({ kind, uploadFailed }, '').key),
  ),
  'ERROR_REPORT-TEXT-UPLOAD_FAILED_': 'covered with ERROR_REPORT-TEXT-',
  // The export document's stored round names, not looked up in this application.
  'FINALS-1-': 'stored names of the export document',
  'WINNER_BRACKET-': 'stored names of the export document',
  'LOSER_BRACKET-': 'stored names of the export document',
  // Titles of transactions and changes; web/sync/transaction-views/sync-texts.spec.ts checks them.
  'SYNC-TRANSACTION-': 'titles of the transaction views',
  'SYNC-CHANGE-': 'titles of the change views',
  // web/entries/add-entries/player-database-labels.spec.ts checks the label of every known database.
  'CHECK_IN-PLAYER_DATABASE_CHECKBOX_LABEL-': 'labels of the player databases',
  // web/display/editor/editor-testing.ts gives the editor's tests the shared buttons' texts.
  'COMMON-BTN-': 'the shared buttons, taken whole by the display editor tests',
};

/** What nl, it and da lack; their texts come from the fallback language. */
const NOT_IN_OTHER_LANGUAGES = new Set([
  'COMMON-FORM_ERRORS-slugAlreadyExists',
  'COMMON-FORM_ERRORS-slugInvalidCharacters',
]);

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === 'bench' ? [] : sourceFiles(path);
    return /\.(ts|html)$/.test(entry.name) && !entry.name.includes('.spec.') ? [path] : [];
  });
}

function usedKeys(): { keys: Map<string, string>; prefixes: Map<string, string> } {
  const keys = new Map<string, string>();
  const prefixes = new Map<string, string>();
  for (const file of sourceFiles(join(ROOT, 'web'))) {
    for (const [, , key, end] of readFileSync(file, 'utf8').matchAll(KEY)) {
      const dynamic = end === '${' || key!.endsWith('-');
      (dynamic ? prefixes : keys).set(key!, relative(ROOT, file));
    }
  }
  return { keys, prefixes };
}

function dictionary(language: string): Record<string, string> {
  return Object.assign(
    {},
    ...TRANSLATION_NAMESPACES.map((namespace) => JSON.parse(readFileSync(join(I18N, namespace, `${language}.json`), 'utf8'))),
  );
}

describe('translation keys of the code', () => {
  const { keys, prefixes } = usedKeys();
  const families = Object.values(FAMILIES).filter((family) => Array.isArray(family)).flat();
  const required = [...keys.keys(), ...families, ...ROUND_KEYS.map(shortRoundNameKey)];

  it('finds the keys of templates, inputs and code', () => {
    for (const key of ['COMMON-NOT_MAIN_TAB', 'COMMON-RELOAD', 'CHECK_IN-SEARCH_RESULT_NO_PARTNER', 'BARRAGE']) {
      expect(keys.has(key), key).toBe(true);
    }
  });

  it('knows every key family the code builds from a prefix', () => {
    expect([...prefixes.keys()].filter((prefix) => !(prefix in FAMILIES))).toEqual([]);
  });

  it.each(['en', 'de'])('has every key in %s', (language) => {
    const texts = dictionary(language);
    expect(required.filter((key) => !(key in texts))).toEqual([]);
  });

  it.each(['nl', 'it', 'da'])('has in %s every key but the known gaps', (language) => {
    const texts = dictionary(language);
    expect(Object.keys(dictionary('en')).filter((key) => !NOT_IN_OTHER_LANGUAGES.has(key) && !(key in texts))).toEqual([]);
  });
});
