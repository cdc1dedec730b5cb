import { readFileSync } from 'node:fs';

import { SOURCE_TAGS } from '../../players/widgets/player-labels';
import { playerDatabaseLabel } from './player-database-labels';

const LANGUAGES = ['da', 'de', 'en', 'it', 'nl'];
const checkInTexts = (language: string) =>
  JSON.parse(readFileSync(new URL(`../../../assets/i18n/check-in/${language}.json`, import.meta.url), 'utf8')) as Record<string, string>;

describe('the desk\'s player database checkboxes', () => {
  it.each(LANGUAGES)('name every known player database in %s', (language) => {
    const texts = checkInTexts(language);
    const unnamed = Object.keys(SOURCE_TAGS).filter((database) => !texts[playerDatabaseLabel(database)]);
    expect(unnamed).toEqual([]);
  });

  it('show the name of a database they know no label of', () => {
    expect(playerDatabaseLabel('playerdb-petanque-elsewhere')).toBe('playerdb-petanque-elsewhere');
  });
});
