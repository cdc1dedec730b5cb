import type { PelAppConfig } from '../config';

/** Writes title, icons and the start-screen logo from the edition configuration. */
export function updateDocumentHead(config: PelAppConfig, doc: Document = document): void {
  const { favicon, colors, images } = config.theme;
  const logoLarge = images?.['logoLarge'];
  if (!favicon || !colors || !logoLarge) throw new Error('The edition theme needs favicon, colors and images.logoLarge');
  doc.title = config.appName;
  const slash = favicon.lastIndexOf('/');
  const folder = slash < 0 ? favicon : favicon.slice(0, slash);

  setLink(doc, 'pel-favicon', { rel: 'icon', href: favicon, type: iconType(favicon) });
  setLink(doc, 'pel-apple-touch-icon', { rel: 'apple-touch-icon', href: `${folder}/apple-touch-icon.png` });
  setLink(doc, 'pel-mask-icon', { rel: 'mask-icon', href: `${folder}/safari-pinned-tab.svg`, color: colors.primary });
  const meta = elementWithId(doc, 'pel-msapplication-config', 'meta');
  meta.setAttribute('name', 'msapplication-config');
  meta.setAttribute('content', `${folder}/browserconfig.xml`);

  const logo = doc.getElementById('pel-splash-logo');
  if (logo instanceof doc.defaultView!.HTMLImageElement) {
    // The start screen is dark.
    logo.alt = config.appName;
    logo.src = logoLarge.darkMode;
  }
}

function iconType(path: string): string {
  const name = path.toLowerCase();
  if (name.endsWith('.ico')) return 'image/x-icon';
  if (name.endsWith('.svg')) return 'image/svg+xml';
  return 'image/png';
}

interface LinkAttributes {
  rel: string;
  href: string;
  type?: string;
  color?: string;
}

/** A type or colour that the link does not get is removed from it. */
function setLink(doc: Document, id: string, attributes: LinkAttributes): void {
  const link = elementWithId(doc, id, 'link');
  link.setAttribute('rel', attributes.rel);
  link.setAttribute('href', attributes.href);
  for (const name of ['type', 'color'] as const) {
    const value = attributes[name];
    if (value === undefined) link.removeAttribute(name);
    else link.setAttribute(name, value);
  }
}

/** The element with that id when it is of the wanted kind, else a new one appended to the head. */
function elementWithId(doc: Document, id: string, tag: 'link' | 'meta'): Element {
  const found = doc.getElementById(id);
  if (found?.tagName.toLowerCase() === tag) return found;
  const created = doc.createElement(tag);
  created.id = id;
  doc.head.appendChild(created);
  return created;
}
