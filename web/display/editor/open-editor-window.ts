/** The screen editor runs in a display window of its own, beside any open display. */
export const EDITOR_PATH = '/display/edit';
const EDITOR_WINDOW_NAME = 'display-editor';
const EDITOR_WINDOW_FEATURES = 'width=1600,height=900,toolbar=no,location=no';

export function openEditorWindow(): void {
  window.open(EDITOR_PATH, EDITOR_WINDOW_NAME, EDITOR_WINDOW_FEATURES);
}
