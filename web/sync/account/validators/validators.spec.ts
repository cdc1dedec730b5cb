// The JIT compiler before any Angular library that needs it.
import '@angular/compiler';
import { FormControl } from '@angular/forms';

import { CustomValidators } from './custom-validators';
import { httpsUrlValidator, isHttpsUrl } from './https-url';
import { droppedSlugCharacters, normalizeSlug, SlugValidators } from './slug';

describe('normalizeSlug', () => {
  it.each([
    ['blanks at the ends and between words, mixed case', '  My  Club Name ', 'my__club_name'],
    ['accented letters are dropped, others stay', 'Café Zürich', 'caf_zrich'],
    ['dots only become empty', '...', ''],
    ['dots between other characters stay', 'a.b..c', 'a.b..c'],
    ['the path-safe punctuation stays', "a-._~!$&'*+,=:@", "a-._~!$&'*+,=:@"],
    ['slash, question mark and hash go', 'a/b?c#d', 'abcd'],
  ])('%s', (_case, typed, slug) => {
    expect(normalizeSlug(typed)).toBe(slug);
  });
});

describe('slug validators', () => {
  it('names each dropped character once, in order of first occurrence', () => {
    expect(droppedSlugCharacters('Vélo éte/ü')).toEqual(['é', '/', 'ü']);
    expect(SlugValidators.validCharacters(new FormControl('Clüb'))).toEqual({ slugInvalidCharacters: { chars: 'ü' } });
    expect(SlugValidators.validCharacters(new FormControl(' My Club '))).toBeNull();
    expect(SlugValidators.validCharacters(new FormControl(''))).toBeNull();
  });

  it.each([
    ['ab', true],
    ['ab ', true],
    ['  ab  ', true],
    ['abé', true],
    ['abc', false],
    ['', true],
  ])('minLength(3) of %j fails: %s', (value, fails) => {
    expect(SlugValidators.minLength(3)(new FormControl(value)) !== null).toBe(fails);
  });

  it('counts trimmed text for the plain validators', () => {
    expect(CustomValidators.required(new FormControl('   '))).toEqual({ required: true });
    expect(CustomValidators.required(new FormControl('x'))).toBeNull();
    expect(CustomValidators.minLength(1)(new FormControl(' '))).not.toBeNull();
  });
});

describe('webhook address rule', () => {
  it.each([
    ['https with host and path', 'https://hooks.example.test/my-club/new', true],
    ['https with blanks, digits and upper case in the path', 'https://a1.example.test/Path_1 x.y', true],
    ['plain http, which would send the token in clear text', 'http://hooks.example.test/my-club', false],
    ['no scheme', 'hooks.example.test/my-club', false],
    ['upper-case scheme', 'HTTPS://hooks.example.test', false],
    ['a query', 'https://hooks.example.test/path?x=1', false],
    ['a port', 'https://hooks.example.test:8443/path', false],
    ['a fragment', 'https://hooks.example.test/#top', false],
    ['no dot in the host', 'https://localhost/path', false],
    ['a one-letter top level', 'https://example.t', false],
  ])('%s', (_case, url, accepted) => {
    expect(isHttpsUrl(url)).toBe(accepted);
  });

  it('carries the value in its error and lets the empty value to the required rule', () => {
    expect(httpsUrlValidator(new FormControl('http://x.example.test'))).toEqual({ httpsUrl: { value: 'http://x.example.test' } });
    expect(httpsUrlValidator(new FormControl(''))).toBeNull();
  });

  it('rejects a long address followed by one "?" at once', () => {
    // A backtracking pattern takes longer than any test run for a few dozen such characters.
    const url = `https://${'a.'.repeat(2_000)}example.test/${'path-'.repeat(2_000)}?`;
    const started = performance.now();
    expect(isHttpsUrl(url)).toBe(false);
    expect(performance.now() - started).toBeLessThan(1_000);
  });
});
