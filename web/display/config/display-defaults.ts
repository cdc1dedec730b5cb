import { TABLE_SOCCER_ARTWORK, artworkDataAddressAttachment, artworkFileName } from './artwork';
import type { DisplayAttachment, DisplayScreen, DisplayTheme, GridConfig } from './display-config';

// What a display window shows before any configuration has reached it.

/** 24 by 14 cells, the grid of every shipped screen but one. */
export const STANDARD_GRID: GridConfig = { minCols: 24, maxCols: 24, minRows: 14, maxRows: 14 };

export const DEFAULT_SCREEN_ID = 'default';

const DEFAULT_LOGO_DARK = artworkFileName(TABLE_SOCCER_ARTWORK, 'logo', 'dark');
const DEFAULT_LOGO_LIGHT = artworkFileName(TABLE_SOCCER_ARTWORK, 'logo', 'light');

export const DEFAULT_DISPLAY_SCREEN: DisplayScreen = {
  _id: DEFAULT_SCREEN_ID,
  name: DEFAULT_SCREEN_ID,
  gridConfig: STANDARD_GRID,
  fontSize: 20,
  widgets: [
    {
      _id: 'default-logo',
      type: 'image',
      x: 8,
      y: 5,
      cols: 8,
      rows: 4,
      options: { imageDataDarkBg: DEFAULT_LOGO_DARK, imageDataLightBg: DEFAULT_LOGO_LIGHT },
    },
  ],
};

export const DEFAULT_DISPLAY_ATTACHMENTS: Record<string, DisplayAttachment> = {
  [DEFAULT_LOGO_DARK]: artworkDataAddressAttachment(TABLE_SOCCER_ARTWORK, 'logo', 'dark'),
  [DEFAULT_LOGO_LIGHT]: artworkDataAddressAttachment(TABLE_SOCCER_ARTWORK, 'logo', 'light'),
};

export const DEFAULT_DISPLAY_THEME: DisplayTheme = {
  _id: 'dark',
  name: 'dark',
  dark: true,
  colors: {
    primary: '#8EBD5E',
    secondary: '#e16f3d',
    background: '#1b1b1b',
    header: '#2d2d2d',
    tableBg: '#1e1e1e',
    headerText: '#a5a5a5',
    text: '#ffffff',
    disabledText: '#6F6F6F',
    onPrimaryText: '#ffffff',
    separator: '#787878',
    secondarySeparator: '#000000',
    headline: '#ffffff',
    widgetBorder: '#000000',
    eliminationLine: '#e0e0e0',
    eliminationBox: '#222326',
    eliminationBoxText: '#fafafa',
  },
};
