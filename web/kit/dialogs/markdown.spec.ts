import { markdownToHtml } from './markdown';

describe('markdownToHtml', () => {
  it('keeps a single line break inside the paragraph and splits at an empty line', () => {
    expect(markdownToHtml('one\ntwo').trim()).toBe('<p>one<br>\ntwo</p>');
    expect(markdownToHtml('one\n\ntwo').trim()).toBe('<p>one</p>\n<p>two</p>');
  });

  it('opens links in a new tab without an opener, titled by their title or text', () => {
    expect(markdownToHtml('[Rules](https://example.invalid/r "Read")')).toContain(
      '<a href="https://example.invalid/r" title="Read" target="_blank" rel="noopener noreferrer">Rules</a>',
    );
    expect(markdownToHtml('[**Rules**](/rules)')).toContain(
      '<a href="/rules" title="**Rules**" target="_blank" rel="noopener noreferrer"><strong>Rules</strong></a>',
    );
  });

  it('keeps lists and the GitHub strike-through', () => {
    const html = markdownToHtml('- a\n- b\n\n~~old~~');
    expect(html).toContain('<li>b</li>');
    expect(html).toContain('<del>old</del>');
  });
});
