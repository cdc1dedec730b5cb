import { safeMarkdownToHtml, userTextMarkdown } from './safe-markdown';

describe('safeMarkdownToHtml', () => {
  it.each<[string, string, RegExp[], RegExp[]]>([
    ['raw HTML is shown as text', 'Hi <img src=x onerror=alert(1)> there', [/&lt;img/], [/<img/]],
    ['a block of HTML is shown as text', '<script>alert(1)</script>', [/&lt;script&gt;/], [/<script/]],
    ['a javascript link keeps only its text', '[win](javascript:alert(1))', [/win/], [/<a /, /javascript/]],
    ['a data link keeps only its text', '[x](data:text/html,hi)', [/x/], [/<a /]],
    ['an https link stays a link', '[results](https://127.0.0.1/r)', [/<a href="https:\/\/127\.0\.0\.1\/r" target="_blank" rel="noopener noreferrer">results<\/a>/], []],
    ['an image is replaced by its text', '![logo](http://127.0.0.1/a.png)', [/logo/], [/<img/]],
    ['emphasis still works', '**Final** at 5', [/<strong>Final<\/strong>/], []],
  ])('%s', (_case, text, present, absent) => {
    const html = safeMarkdownToHtml(text);
    for (const pattern of present) expect(html).toMatch(pattern);
    for (const pattern of absent) expect(html).not.toMatch(pattern);
  });
});

describe('userTextMarkdown', () => {
  it('turns a blank line into one break and every break into an explicit one', () => {
    expect(safeMarkdownToHtml(userTextMarkdown('a\n\nb\nc'))).toBe('<p>a<br>b<br>c</p>\n');
  });
});
