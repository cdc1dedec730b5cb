// @vitest-environment jsdom
import { externalLinkOf, MAX_NESTING, renderChangelogMarkdown } from './changelog-markdown';

function rendered(source: string): HTMLElement {
  const element = document.createElement('div');
  element.innerHTML = renderChangelogMarkdown(source);
  return element;
}

describe('renderChangelogMarkdown', () => {
  it('renders ordinary Markdown', () => {
    const element = rendered('**New** draw for *swiss* rounds\n\n- one\n- two');
    expect(element.querySelector('strong')?.textContent).toBe('New');
    expect(element.querySelectorAll('li')).toHaveLength(2);
  });

  it.each([
    { name: 'an image with an error handler', source: 'Fixed <img src=x onerror="alert(1)"> layout' },
    { name: 'a script block', source: '<script>alert(1)</script>' },
    { name: 'an inline handler on a link tag', source: 'see <a href="https://127.0.0.1/" onclick="alert(1)">here</a>' },
    { name: 'an iframe', source: '<iframe src="https://127.0.0.1/"></iframe>' },
  ])('shows $name as inert text', ({ source }) => {
    const element = rendered(source);
    expect(element.querySelector('img, script, iframe, [onerror], [onclick]')).toBeNull();
    expect(element.textContent).toContain('<');
  });

  it.each([
    { href: 'javascript:alert(1)', kept: false },
    { href: 'data:text/html,hi', kept: false },
    { href: 'file:///etc/passwd', kept: false },
    { href: 'http://127.0.0.1/notes', kept: true },
    { href: 'https://127.0.0.1/notes', kept: true },
  ])('a link to $href is kept: $kept', ({ href, kept }) => {
    const element = rendered(`read [the notes](${href})`);
    const anchor = element.querySelector('a');
    expect(anchor?.getAttribute('href') ?? null).toBe(kept ? href : null);
    expect(element.textContent).toContain('the notes');
  });

  it('a Markdown image with a script address is dropped', () => {
    expect(rendered('![x](javascript:alert(1))').querySelector('img')).toBeNull();
  });
});

/** How many elements deep the rendered notes go. */
function depth(element: Element): number {
  return Math.max(0, ...Array.from(element.children, (child) => 1 + depth(child)));
}

describe('renderChangelogMarkdown of hostile notes', () => {
  // Unbounded, the first took over two minutes and the indented list over a minute.
  it.each([
    { name: '5,000 nested quotes', source: `${'>'.repeat(5000)} deep`, text: 'deep' },
    { name: 'nested quotes with blanks', source: `${'> '.repeat(2500)}deep`, text: 'deep' },
    { name: 'a list indented a level a line', source: Array.from({ length: 120 }, (_, i) => `${' '.repeat(2 * i)}- item ${i}`).join('\n'), text: 'item 119' },
    { name: 'list markers on one line', source: `${'- '.repeat(3000)}deep`, text: 'deep' },
    { name: 'a paragraph of unclosed emphasis', source: '*a _b '.repeat(3000), text: '*a _b *a _b' },
  ])('$name render shallow and keep the text', ({ source, text }) => {
    const element = rendered(source);
    expect(depth(element)).toBeLessThanOrEqual(2 * MAX_NESTING + 2);
    expect(element.textContent).toContain(text);
  });

  it('keeps ordinary nesting and long lists as written', () => {
    const list = Array.from({ length: 60 }, (_, i) => `- **Fixed** a fault in the _draw_ of round ${i}, seen on the day`).join('\n');
    const element = rendered(`> quoted\n>\n> - one\n>   - two\n\n- a\n  - b\n    - c\n\n${list}`);
    expect(element.querySelectorAll('strong')).toHaveLength(60);
    expect(element.querySelector('blockquote ul ul li')?.textContent).toBe('two');
    expect(element.querySelector(':scope > ul ul ul li')?.textContent).toBe('c');
  });
});

describe('externalLinkOf', () => {
  it('gives the web address of a clicked link, and nothing for other clicks', () => {
    const element = rendered('[notes](https://127.0.0.1/notes) and *text*');
    expect(externalLinkOf(element.querySelector('a'))).toBe('https://127.0.0.1/notes');
    expect(externalLinkOf(element.querySelector('em'))).toBeUndefined();
    expect(externalLinkOf(null)).toBeUndefined();
  });
});
