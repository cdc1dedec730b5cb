// @vitest-environment jsdom
import { externalLinkOf, renderChangelogMarkdown } from './changelog-markdown';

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

describe('externalLinkOf', () => {
  it('gives the web address of a clicked link, and nothing for other clicks', () => {
    const element = rendered('[notes](https://127.0.0.1/notes) and *text*');
    expect(externalLinkOf(element.querySelector('a'))).toBe('https://127.0.0.1/notes');
    expect(externalLinkOf(element.querySelector('em'))).toBeUndefined();
    expect(externalLinkOf(null)).toBeUndefined();
  });
});
