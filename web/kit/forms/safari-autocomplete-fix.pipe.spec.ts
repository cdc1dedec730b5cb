import { safariAutocompleteFix } from './safari-autocomplete-fix.pipe';

describe('safariAutocompleteFix', () => {
  it.each([
    ['First name', 'First\u00a0n\u0430me'],
    ['Last name and club', 'L\u0430st\u00a0name\u00a0and\u00a0club'],
    ['', ''],
    [undefined, ''],
    [null, ''],
    ['E-Mail', 'E-M\u0430il'],
    ['Club', 'Club'],
  ])('%j becomes %j', (text, expected) => {
    expect(safariAutocompleteFix(text)).toBe(expected);
  });
});
