import type { DisplayScreen, DisplayTheme } from '../config';

/** What the editor asks its host page to save: the working copies and what is selected. */
export interface ScreenSavedEvent {
  source: 'screen' | 'theme';
  screens: DisplayScreen[];
  currentScreenId: string;
  themes: DisplayTheme[];
  currentThemeId: string;
}

export interface PreviewResolution {
  name: string;
  width: number;
  height: number;
}

export const RESOLUTIONS: readonly PreviewResolution[] = [
  { name: '4K', width: 3840, height: 2160 },
  { name: '1080p', width: 1920, height: 1080 },
  { name: '720p', width: 1280, height: 720 },
];

export const DEFAULT_RESOLUTION = '1080p';

/** The screen the editor opens on when nothing was selected before. */
export const FIRST_EDITED_SCREEN_ID = 'overview';
