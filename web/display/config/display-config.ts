/** Everything a venue display can show: screens of widget grids, colour themes and their images. */
export interface PelDisplayConfig {
  /** `pel-display-config` in the edition files, `display-config` when an editor sends it. */
  _id: string;
  /** In display order. */
  screens: DisplayScreen[];
  themes: DisplayTheme[];
  /** By file name; widgets and backgrounds name attachments by it. */
  _attachments: Record<string, DisplayAttachment>;
  /** Set on the user's own copy in the document store. */
  type?: 'display-config';
  _rev?: string;
}

export interface DisplayScreen {
  /** `default` is the screen shown while no tournament is loaded. */
  _id: string;
  name: string;
  gridConfig: GridConfig;
  /** Base font size of the grid in pixels; text sized relative to its widget scales with it. */
  fontSize: number;
  widgets: DisplayWidget[];
  backgroundImage?: ScreenBackgroundImage;
}

/** The grid has `maxCols` columns and `maxRows` rows when minimum and maximum agree. */
export interface GridConfig {
  minCols: number;
  maxCols: number;
  minRows: number;
  maxRows: number;
}

/** Attachment names, drawn over the whole screen behind the grid. */
export interface ScreenBackgroundImage {
  imageDataDarkBg: string;
  imageDataLightBg: string;
}

export const WIDGET_TYPES = [
  'current-matches',
  'next-matches',
  'standings-table',
  'registration-list',
  'elimination-tree',
  'image',
  'text',
  'user-text',
  'qr-code',
  'result-page-qr-code',
  'snow',
  'prev-matches',
  'tournament-name',
] as const;

export type WidgetType = (typeof WIDGET_TYPES)[number];

/** Layers run from 1 to 3; a higher layer is drawn over lower ones. */
export type WidgetLayer = 1 | 2 | 3;

export const DEFAULT_WIDGET_LAYER: WidgetLayer = 1;

export interface DisplayWidget {
  /** Keys the remote-control values; the same id may stand on several screens. */
  _id: string;
  type: WidgetType;
  /** Column and row of the top-left cell, from 0. */
  x: number;
  y: number;
  cols: number;
  rows: number;
  layerIndex?: WidgetLayer;
  /** The widget's own settings; properties its type does not declare are ignored. */
  options: WidgetOptions;
}

export type WidgetOptions = Record<string, unknown>;

/** The layer a widget is drawn on. */
export function widgetLayer(widget: DisplayWidget): WidgetLayer {
  return widget.layerIndex ?? DEFAULT_WIDGET_LAYER;
}

export interface DisplayTheme {
  /** The shipped themes are `dark` and `light`. */
  _id: string;
  name: string;
  /** Image widgets and background images then use their dark-background image. */
  dark: boolean;
  colors: DisplayThemeColors;
}

/** CSS colour texts; each becomes a style variable of the display. */
export interface DisplayThemeColors {
  primary: string;
  secondary: string;
  background: string;
  header: string;
  tableBg: string;
  headerText: string;
  text: string;
  disabledText: string;
  onPrimaryText: string;
  separator: string;
  secondarySeparator: string;
  headline: string;
  widgetBorder: string;
  eliminationLine: string;
  eliminationBox: string;
  eliminationBoxText: string;
}

/** The attachment form of the document store. */
export interface DisplayAttachment {
  content_type: string;
  /** Base64 without prefix, or a complete `data:` address, which is used unchanged. */
  data: string;
}

/** Presence is all that is checked: screens, themes and widgets fail only where they are used. */
export const REQUIRED_DISPLAY_CONFIG_MEMBERS = ['_id', 'screens', 'themes', '_attachments'] as const;

/** The required top-level members the document lacks, in their fixed order. */
export function missingDisplayConfigMembers(document: unknown): string[] {
  const members = typeof document === 'object' && document !== null ? document : {};
  return REQUIRED_DISPLAY_CONFIG_MEMBERS.filter((member) => !(member in members));
}

/** True for a document with every required member; otherwise fails naming all missing ones. */
export function validateDisplayConfig(document: unknown): document is PelDisplayConfig {
  const missing = missingDisplayConfigMembers(document);
  if (missing.length > 0) throw new Error('Missing properties in config: ' + missing.join(', '));
  return true;
}
