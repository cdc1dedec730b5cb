import { settingsFromArgs } from './settings.js';

describe('the token lifetime settings', () => {
  it.each([
    ['no setting', [], 3600, 30 * 86_400],
    ['twenty seconds', ['--access-token-lifetime', '20'], 20, 30 * 86_400],
    ['a day', ['--access-token-lifetime', '86400'], 86_400, 30 * 86_400],
    ['a refresh token of a minute', ['--refresh-token-lifetime', '60'], 3600, 60],
    ['a refresh token of ten years', ['--refresh-token-lifetime', String(3650 * 86_400)], 3600, 3650 * 86_400],
  ])('%s', (_case, args, seconds, refreshSeconds) => {
    const settings = settingsFromArgs(args, {});
    expect(settings.tokenSeconds).toBe(seconds);
    expect(settings.refreshTokenSeconds).toBe(refreshSeconds);
  });

  it.each([
    ['access-token-lifetime', ['0', '-5', '1.5', '20s', '', '86401']],
    ['refresh-token-lifetime', ['0', '-5', '1.5', '30d', '', String(3650 * 86_400 + 1)]],
  ])('refuses a bad %s with the setting named', (name, values) => {
    for (const value of values) {
      expect(() => settingsFromArgs([`--${name}=${value}`], {})).toThrow(new RegExp(`^${name} must be a whole number of seconds`));
    }
  });
});
