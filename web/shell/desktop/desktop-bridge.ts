import type { DesktopShell } from '../config';
import {
  DISPLAY_HEIGHT,
  DISPLAY_LABEL,
  DISPLAY_PATH,
  DISPLAY_WIDTH,
  displayWindowTitle,
  EDITOR_HEIGHT,
  EDITOR_LABEL,
  EDITOR_PATH,
  EDITOR_WIDTH,
} from './display-window';

/** An update the desktop host offers: download it, then install it and restart. */
export interface DesktopUpdate {
  readonly version: string;
  /** Completes when the whole package is downloaded. */
  download(): Promise<void>;
  /** Installs the downloaded package, then restarts the program. */
  install(): Promise<void>;
}

const BROWSER_DISPLAY_FEATURES = `width=${DISPLAY_WIDTH},height=${DISPLAY_HEIGHT},toolbar=no,location=no`;
const BROWSER_EDITOR_FEATURES = `width=${EDITOR_WIDTH},height=${EDITOR_HEIGHT},toolbar=no,location=no`;
const EXTERNAL_ADDRESS = /^(https?|mailto):/;

const hostCommands = () => import('./host-commands');

export function getDesktopShell(): DesktopShell | undefined {
  return globalThis.window?.__PEL_DESKTOP__;
}

export function isDesktop(): boolean {
  return getDesktopShell() !== undefined;
}

/**
 * Completes when the file is written or the user cancelled the save dialog: true when it was
 * written (in a browser, handed to its downloads), false when the dialog was cancelled.
 */
export async function saveFile(contents: Blob, name: string): Promise<boolean> {
  if (isDesktop()) return (await hostCommands()).saveFile(contents, name);
  // The library is a CommonJS module: the bundle offers its function as the default export only.
  const library = (await import('file-saver')) as unknown as { default?: typeof import('file-saver').saveAs; saveAs?: typeof import('file-saver').saveAs };
  const saveAs = library.saveAs ?? library.default!;
  saveAs(contents, name);
  return true;
}

export async function openExternalUrl(url: string): Promise<void> {
  if (isDesktop()) {
    await (await hostCommands()).openUrl(url);
    return;
  }
  window.open(url, '_blank');
}

export async function openDisplayWindow(): Promise<void> {
  if (isDesktop()) {
    await (await hostCommands()).openDisplayWindow(displayWindowTitle(document.title));
    return;
  }
  window.open(DISPLAY_PATH, DISPLAY_LABEL, BROWSER_DISPLAY_FEATURES);
}

/** The screen editor in a window of its own, or brought forward when it is open. */
export async function openEditorWindow(): Promise<void> {
  if (isDesktop()) {
    await (await hostCommands()).openEditorWindow(displayWindowTitle(document.title, 'Display Editor'));
    return;
  }
  window.open(EDITOR_PATH, EDITOR_LABEL, BROWSER_EDITOR_FEATURES);
}

/**
 * The web view would open an outside link inside the program; links that open a new
 * browsing context go to the system's programs instead.
 */
export function installExternalLinkHandler(doc: Document = document): void {
  doc.addEventListener(
    'click',
    (event) => {
      const target = event.target as Partial<Element> | null;
      if (typeof target?.closest !== 'function') return;
      const anchor = target.closest<HTMLAnchorElement>('a[target="_blank"]');
      if (!anchor || !EXTERNAL_ADDRESS.test(anchor.href)) return;
      event.preventDefault();
      void openExternalUrl(anchor.href);
    },
    true,
  );
}

export async function findDesktopUpdate(): Promise<DesktopUpdate | undefined> {
  if (!getDesktopShell()?.updates) return undefined;
  const host = await hostCommands();
  const update = await host.checkUpdate();
  if (update === null) return undefined;
  let bytesRid: number | undefined;
  return {
    version: update.version,
    download: async () => {
      bytesRid = await host.downloadUpdate(update);
    },
    install: async () => {
      if (bytesRid === undefined) throw new Error('The desktop update has not been downloaded');
      await host.installUpdate(update, bytesRid);
    },
  };
}
