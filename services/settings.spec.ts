import { settingsFromArgs } from './settings.js';

describe('the access token lifetime setting', () => {
  it.each([
    ['no setting', [], 3600],
    ['twenty seconds', ['--access-token-lifetime', '20'], 20],
    ['a day', ['--access-token-lifetime', '86400'], 86_400],
  ])('%s', (_case, args, seconds) => {
    expect(settingsFromArgs(args, {}).tokenSeconds).toBe(seconds);
  });

  it.each(['0', '-5', '1.5', '20s', '', '86401'])('refuses "%s" with the setting named', (value) => {
    expect(() => settingsFromArgs([`--access-token-lifetime=${value}`], {})).toThrow(/^access-token-lifetime must be a whole number of seconds/);
  });
});
