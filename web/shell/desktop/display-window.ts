/** The venue display window: the same application at its own path. */
export const DISPLAY_LABEL = 'display';
export const DISPLAY_PATH = '/display';
export const DISPLAY_WIDTH = 1280;
export const DISPLAY_HEIGHT = 720;
