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

/** Longer release notes are cut: the renderer's work grows faster than the text. */
export const MAX_NOTES_LENGTH = 20_000;
/** Quotes and lists nest at most this deep; deeper markers of a line are dropped. */
export const MAX_NESTING = 8;
/** Leading blanks beyond these columns are dropped: indentation nests lists too. */
const MAX_INDENT = 2 * MAX_NESTING;
/**
 * A paragraph or list item with more emphasis marks is shown as plain text: each of its marks is
 * matched against the others.
 */
const MAX_EMPHASIS_MARKS = 200;

/** The blanks, quote markers and list markers that open a line. */
const LINE_PREFIX = /^(?:[ \t]|>|(?:[-*+]|\d{1,9}[.)])(?=[ \t]|$))*/;
const MARKER = /[ \t]*(?:>|[-*+]|\d{1,9}[.)])/g;

function boundedLine(line: string): string {
  const prefix = LINE_PREFIX.exec(line)![0];
  const markers = prefix.match(MARKER) ?? [];
  const indent = /^[ \t]*/.exec(prefix)![0].replace(/\t/g, '    ');
  if (markers.length <= MAX_NESTING && indent.length <= MAX_INDENT) return line;
  const kept = markers.slice(0, MAX_NESTING).map((marker) => marker.trimStart()).join(' ');
  return `${' '.repeat(Math.min(indent.length, MAX_INDENT))}${kept} ${line.slice(prefix.length).trimStart()}`;
}

/** Whether one run of inline text (a paragraph, or a list item's lines) holds too many emphasis marks. */
function tooMuchEmphasis(block: string): boolean {
  let marks = 0;
  for (const line of block.split('\n')) {
    if (LINE_PREFIX.exec(line)![0].trim() !== '') marks = 0; // a new item or quote starts a new run
    marks += line.match(/[*_~]/g)?.length ?? 0;
    if (marks > MAX_EMPHASIS_MARKS) return true;
  }
  return false;
}

/** Backslash escapes make every punctuation mark literal, so the block is read in one pass. */
const literal = (block: string) => block.replace(/[!-/:-@[-`{-~]/g, (mark) => `\\${mark}`);

/**
 * The release notes cut to a size and a depth whose rendering takes a bounded time: hostile or broken
 * notes (thousands of nested quotes, a paragraph of thousands of emphasis marks) would hold the page.
 */
export function boundedNotes(source: string): string {
  const cut = source.length > MAX_NOTES_LENGTH ? `${source.slice(0, MAX_NOTES_LENGTH)}…` : source;
  return cut
    .split(/(\n[ \t]*\n)/)
    .map((block) => {
      const lines = block.split('\n').map(boundedLine).join('\n');
      return tooMuchEmphasis(lines) ? literal(lines) : lines;
    })
    .join('');
}

/**
 * Release-note Markdown as HTML that is safe to insert: the renderer escapes raw HTML and drops
 * non-web links, and the sanitiser removes whatever would still run script or load a non-web address.
 */
export function renderChangelogMarkdown(source: string | undefined): string {
  if (!source) return '';
  const html = markdown.parse(boundedNotes(source), { async: false });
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
