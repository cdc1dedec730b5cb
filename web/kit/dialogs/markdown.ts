import { Marked, type Tokens } from 'marked';

const markdown = new Marked({
  gfm: true,
  breaks: false,
  renderer: {
    // Links open in a new browsing context, without handing it this page.
    link(this: { parser: { parseInline(tokens: Tokens.Link['tokens']): string } }, token: Tokens.Link): string {
      const text = this.parser.parseInline(token.tokens);
      const title = token.title || token.text;
      return (
        `<a href="${escapeAttribute(token.href)}" title="${escapeAttribute(title)}" ` +
        `target="_blank" rel="noopener noreferrer">${text}</a>`
      );
    },
  },
});

function escapeAttribute(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/**
 * GitHub-flavoured Markdown to HTML, where a single line break (one not next to another) is kept
 * as a line break rather than joining the lines. The result still needs sanitising.
 */
export function markdownToHtml(text: string): string {
  const withBreaks = text.replace(/(?<!\n)\n(?!\n)/g, '<br>\n');
  return markdown.parse(withBreaks, { async: false });
}
