import { DISPLAY_HEIGHT, DISPLAY_LABEL, DISPLAY_PATH, DISPLAY_WIDTH, EDITOR_HEIGHT, EDITOR_LABEL, EDITOR_PATH, EDITOR_WIDTH } from './display-window';

/**
 * The host's command bridge, used only on the desktop path. Everything that talks to the
 * host lives here and is loaded on demand, so a browser never loads it.
 */

interface HostInternals {
  invoke(command: string, args?: unknown, options?: { headers?: Record<string, string> }): Promise<unknown>;
  Channel: new (onMessage?: (message: unknown) => void) => object;
}

declare global {
  interface Window {
    __PEL_INTERNALS__?: HostInternals;
  }
}

/** What the host answers to an update check when a newer version is offered. */
export interface HostUpdate {
  rid: number;
  currentVersion: string;
  version: string;
  date?: string;
  body?: string;
  rawJson: unknown;
}

function internals(): HostInternals {
  const bridge = globalThis.window?.__PEL_INTERNALS__;
  if (!bridge) throw new Error('The desktop host command bridge is missing');
  return bridge;
}

function invoke<T>(command: string, args?: unknown, headers?: Record<string, string>): Promise<T> {
  return internals().invoke(command, args, headers ? { headers } : undefined) as Promise<T>;
}

/** Native save dialog, then the bytes to the chosen path; a cancelled dialog writes nothing (false). */
export async function saveFile(contents: Blob, name: string): Promise<boolean> {
  const path = await invoke<string | null>('plugin:dialog|save', { options: { defaultPath: name } });
  if (path === null) return false;
  const bytes = new Uint8Array(await contents.arrayBuffer());
  await invoke('plugin:fs|write_file', bytes, { path: encodeURIComponent(path), options: JSON.stringify({}) });
  return true;
}

export async function openUrl(url: string): Promise<void> {
  await invoke('plugin:opener|open_url', { url });
}

/** Focuses the display window when it is open, else opens it; a failed creation is not reported. */
export function openDisplayWindow(title: string): Promise<void> {
  return openAppWindow({ url: DISPLAY_PATH, title, width: DISPLAY_WIDTH, height: DISPLAY_HEIGHT, label: DISPLAY_LABEL });
}

export function openEditorWindow(title: string): Promise<void> {
  return openAppWindow({ url: EDITOR_PATH, title, width: EDITOR_WIDTH, height: EDITOR_HEIGHT, label: EDITOR_LABEL });
}

/** A second window of the application; one that is open already is brought forward. */
async function openAppWindow(options: { url: string; title: string; width: number; height: number; label: string }): Promise<void> {
  const labels = await invoke<string[]>('plugin:window|get_all_windows');
  if (labels.includes(options.label)) {
    await invoke('plugin:window|set_focus', { label: options.label });
    return;
  }
  invoke('plugin:webview|create_webview_window', { options }).catch(() => undefined);
}

export function checkUpdate(): Promise<HostUpdate | null> {
  return invoke<HostUpdate | null>('plugin:updater|check', {});
}

/** Downloads the whole package; answers the host's handle of the downloaded bytes. */
export function downloadUpdate(update: HostUpdate): Promise<number> {
  const onEvent = new (internals().Channel)();
  return invoke<number>('plugin:updater|download', { onEvent, rid: update.rid });
}

/** Installs the downloaded package, then restarts the program. */
export async function installUpdate(update: HostUpdate, bytesRid: number): Promise<void> {
  await invoke('plugin:updater|install', { updateRid: update.rid, bytesRid });
  await invoke('plugin:process|restart');
}
