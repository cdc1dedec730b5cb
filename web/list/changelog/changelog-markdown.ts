import DOMPurify from 'dompurify';
import { Marked, type Tokens } from 'marked';

/** Only web addresses may be followed from release notes. */
const WEB_ADDRESS = /^https?:\/\//i;

function escapeHtml(text: string): string {
  return text.replace(/[&<>"']/g, (character) => `&#${character.charCodeAt(0)};`);
}

/** Release notes come from the backend: raw HTML is shown as text, links only with a web address. */
const markdown = new Marked({
  gfm: true,
  breaks: false,
  renderer: {
    html({ text }: Tokens.HTML | Tokens.Tag): string {
      return escapeHtml(text);
    },
    link({ href, title, tokens }: Tokens.Link): string {
      const text = this.parser.parseInline(tokens);
      if (!WEB_ADDRESS.test(href)) return text;
      const titleAttribute = title ? ` title="${escapeHtml(title)}"` : '';
      return `<a href="${escapeHtml(href)}"${titleAttribute} rel="noopener noreferrer">${text}</a>`;
    },
    image({ href, text }: Tokens.Image): string {
      return WEB_ADDRESS.test(href) ? `<img src="${escapeHtml(href)}" alt="${escapeHtml(text)}">` : escapeHtml(text);
    },
  },
});

/**
 * Release-note Markdown as HTML that is safe to insert: the renderer escapes raw HTML and drops
 * non-web links, and the sanitiser removes whatever would still run script or load a non-web address.
 */
export function renderChangelogMarkdown(source: string | undefined): string {
  if (!source) return '';
  const html = markdown.parse(source, { async: false });
  return DOMPurify.sanitize(html, {
    ALLOWED_URI_REGEXP: WEB_ADDRESS,
    FORBID_TAGS: ['style', 'form', 'input', 'button', 'iframe', 'object', 'embed'],
    FORBID_ATTR: ['style'],
  });
}

/** The web address a click on rendered release notes should open, if the click was on such a link. */
export function externalLinkOf(target: EventTarget | null): string | undefined {
  const anchor = (target as Element | null)?.closest?.('a[href]');
  const href = anchor?.getAttribute('href') ?? '';
  return WEB_ADDRESS.test(href) ? href : undefined;
}
