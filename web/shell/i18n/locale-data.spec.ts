import { describe, expect, it } from 'vitest';

import { loadStartLocaleData } from './locale-data';

describe('loadStartLocaleData', () => {
  it.each([
    ['de-AT', 'de'],
    ['pt-BR', 'pt'],
    ['zh-Hans-CN', 'zh'],
  ])('loads the data of the language of %s', async (localeId, language) => {
    const locale = await loadStartLocaleData(localeId);
    expect(locale?.id).toBe(language);
    // The data names its own locale first.
    expect(locale?.data[0]).toBe(language);
  });

  it.each(['en-US', 'en-GB', 'xx', 'constructor'])('loads nothing for %s: English comes with the framework', async (localeId) => {
    expect(await loadStartLocaleData(localeId)).toBeUndefined();
  });
});
