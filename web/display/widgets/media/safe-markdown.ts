import { Marked, type Tokens } from 'marked';

// The remote-controlled message comes from outside the display window: its Markdown is rendered
// without any raw HTML, with links only to http(s) addresses and without outside images.

function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;').replace(/'/g, '&#39;');
}

/** The address when it is an absolute http or https address, else nothing. */
export function safeLinkAddress(href: string): string | undefined {
  try {
    const url = new URL(href);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : undefined;
  } catch {
    return undefined;
  }
}

type InlineParser = { parser: { parseInline(tokens: Tokens.Generic[]): string } };

const markdown = new Marked({
  gfm: true,
  breaks: false,
  renderer: {
    html(token: Tokens.HTML | Tokens.Tag): string {
      return escapeHtml(token.text);
    },
    link(this: InlineParser, token: Tokens.Link): string {
      const text = this.parser.parseInline(token.tokens);
      const href = safeLinkAddress(token.href);
      if (!href) return text;
      return `<a href="${escapeHtml(href)}" target="_blank" rel="noopener noreferrer">${text}</a>`;
    },
    image(token: Tokens.Image): string {
      return escapeHtml(token.text);
    },
  },
});

/** Markdown to HTML that holds only Markdown's own elements. */
export function safeMarkdownToHtml(text: string): string {
  return markdown.parse(text, { async: false });
}

/** The user text's line breaks: a blank line becomes one break, every break an explicit one. */
export function userTextMarkdown(text: string): string {
  return text.replace(/\r\n/g, '\n').replace(/\n\n/g, '\n').replace(/\n/g, '  \n');
}
