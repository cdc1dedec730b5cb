/** The venue display window: the same application at its own path. */
export const DISPLAY_LABEL = 'display';
export const DISPLAY_PATH = '/display';
export const DISPLAY_WIDTH = 1280;
export const DISPLAY_HEIGHT = 720;

/** The screen editor: a display window of its own, beside any open display. */
export const EDITOR_LABEL = 'display-editor';
export const EDITOR_PATH = '/display/edit';
export const EDITOR_WIDTH = 1600;
export const EDITOR_HEIGHT = 900;

/** A display window's title: what it shows, then that it is the display, so it is told from the main window. */
export function displayWindowTitle(shown: string, window = 'Display'): string {
  return shown ? `${shown} – ${window}` : window;
}
