import {
  PETANQUE_ARTWORK,
  TABLE_SOCCER_ARTWORK,
  artworkFileName,
  productAttachments,
  type Mark,
  type ProductArtwork,
} from './artwork';
import { DEFAULT_SCREEN_ID, STANDARD_GRID } from './display-defaults';
import type {
  DisplayScreen,
  DisplayTheme,
  DisplayWidget,
  PelDisplayConfig,
  WidgetLayer,
  WidgetOptions,
  WidgetType,
} from './display-config';

// Source of the display configurations shipped with each edition. The JSON files under
// assets/shared-assets/0/app-configurations/<edition>/ are written from here by the build's
// emit-configs step (`npm run emit-configs` after a change); a test checks they are up to date.

export const EDITION_DISPLAY_CONFIG_ID = 'pel-display-config';

/** Edition keys that ship a display configuration. */
export const DISPLAY_CONFIG_EDITIONS = ['petanque', 'table_soccer', 'gnvb'] as const;
export type DisplayConfigEdition = (typeof DISPLAY_CONFIG_EDITIONS)[number];

interface EditionLook {
  artwork: ProductArtwork;
  primary: string;
  secondary: string;
}

const PETANQUE_LOOK: EditionLook = {
  artwork: PETANQUE_ARTWORK,
  primary: '#4657BB',
  secondary: '#FE5C52',
};
const TABLE_SOCCER_LOOK: EditionLook = {
  artwork: TABLE_SOCCER_ARTWORK,
  primary: '#8dbd6b',
  secondary: '#e16f3d',
};

// The federation edition shows the table-soccer product's document unchanged.
const EDITION_LOOKS: Record<DisplayConfigEdition, EditionLook> = {
  petanque: PETANQUE_LOOK,
  table_soccer: TABLE_SOCCER_LOOK,
  gnvb: TABLE_SOCCER_LOOK,
};

export function editionDisplayConfig(edition: DisplayConfigEdition): PelDisplayConfig {
  const look = EDITION_LOOKS[edition];
  return {
    _id: EDITION_DISPLAY_CONFIG_ID,
    screens: editionScreens(look.artwork),
    themes: editionThemes(look),
    _attachments: productAttachments(look.artwork),
  };
}

function editionThemes({ primary, secondary }: EditionLook): DisplayTheme[] {
  const dark: DisplayTheme = {
    _id: 'dark',
    name: 'dark',
    dark: true,
    colors: {
      primary,
      secondary,
      background: '#060606',
      header: '#2d2d2d',
      tableBg: '#121212',
      headerText: '#ffffff',
      text: '#ffffff',
      disabledText: '#6f6f6f',
      onPrimaryText: '#ffffff',
      separator: '#282828',
      secondarySeparator: '#3f3f3f',
      headline: '#ffffff',
      widgetBorder: '#000000',
      eliminationLine: '#6f6f6f',
      eliminationBox: '#282828',
      eliminationBoxText: '#ffffff',
    },
  };
  const light: DisplayTheme = {
    _id: 'light',
    name: 'light',
    dark: false,
    colors: {
      primary,
      secondary,
      background: '#f6f6f6',
      header: '#f1f1f1',
      tableBg: '#ffffff',
      headerText: '#6f6f6f',
      text: '#202020',
      disabledText: '#6f6f6f',
      onPrimaryText: '#ffffff',
      separator: '#f1f1f1',
      secondarySeparator: '#f1f1f1',
      headline: '#202020',
      widgetBorder: '#f1f1f1',
      eliminationLine: '#d6d6d6',
      eliminationBox: '#ffffff',
      eliminationBoxText: '#202020',
    },
  };
  return [dark, light];
}

/** Ids shared across screens, so one remote-control value reaches the widget on each of them. */
const USER_TEXT_ID = 'user-text';
const STANDINGS_USER_TEXT_ID = 'user-text-standings';
const CURRENT_MATCHES_ID = 'current-matches';
const STANDINGS_CURRENT_MATCHES_ID = 'current-matches-standings';

type Cell = [x: number, y: number, cols: number, rows: number];

function widget(
  _id: string,
  type: WidgetType,
  [x, y, cols, rows]: Cell,
  options: WidgetOptions = {},
  layer?: WidgetLayer,
): DisplayWidget {
  const layerIndex = layer === undefined ? {} : { layerIndex: layer };
  return { _id, type, x, y, cols, rows, ...layerIndex, options };
}

function screen(_id: string, name: string, fontSize: number, widgets: DisplayWidget[]): DisplayScreen {
  return { _id, name, gridConfig: { ...STANDARD_GRID }, fontSize, widgets };
}

const USER_TEXT_OPTIONS: WidgetOptions = { globalUserText: '', fontSize: 22, align: 'left' };

const CURRENT_MATCHES_OPTIONS: WidgetOptions = {
  showElapsedTime: true,
  showHeadline: false,
  showTableHeader: false,
  showDiscipline: true,
  showRound: true,
  groupByOrigin: false,
  numColumns: 1,
  highlightNewMatches: true,
};

function editionScreens(artwork: ProductArtwork): DisplayScreen[] {
  const image = (_id: string, mark: Mark, cell: Cell, layer?: WidgetLayer) => {
    const imageDataDarkBg = artworkFileName(artwork, mark, 'dark');
    const imageDataLightBg = artworkFileName(artwork, mark, 'light');
    return widget(_id, 'image', cell, { imageDataDarkBg, imageDataLightBg }, layer);
  };
  const userText = (_id: string, cell: Cell, layer?: WidgetLayer) =>
    widget(_id, 'user-text', cell, { ...USER_TEXT_OPTIONS }, layer);
  const snow = (_id: string) => widget(_id, 'snow', [0, 0, 24, 14], {}, 3);

  return [
    screen(DEFAULT_SCREEN_ID, 'Logo', 20, [
      snow('logo-snow'),
      image('logo-image', 'logo', [8, 4, 8, 6]),
      widget('logo-result-page-qr-code', 'result-page-qr-code', [1, 11, 2, 2], { color: 'primary' }),
      userText(USER_TEXT_ID, [1, 13, 21, 1]),
    ]),
    screen('check-in', 'Check-in', 20, [
      snow('check-in-snow'),
      widget('check-in-headline', 'text', [1, 1, 7, 1], {
        content: 'Check-In',
        fontSize: 48,
        align: 'left',
        fontFamily: 'condensed',
        bold: 700,
        color: 'default',
        verticalAlign: 'middle',
      }),
      widget('check-in-registration-list', 'registration-list', [1, 2, 20, 11], {
        fontSize: 16,
        columnCount: 5,
        textColor: 'text',
      }),
      userText(USER_TEXT_ID, [1, 13, 20, 1]),
      widget('check-in-result-page-qr-code', 'result-page-qr-code', [21, 8, 3, 3], { color: 'default' }),
      image('check-in-powered-by', 'powered-by', [21, 11, 3, 3]),
    ]),
    screen('unjewel-etiophyllin', 'Matches', 23, [
      widget(CURRENT_MATCHES_ID, 'current-matches', [0, 0, 24, 13], { ...CURRENT_MATCHES_OPTIONS }),
      image('matches-powered-by', 'powered-by', [22, 13, 2, 1]),
      userText(USER_TEXT_ID, [1, 13, 21, 1]),
      widget('matches-result-page-qr-code', 'result-page-qr-code', [0, 13, 1, 1]),
    ]),
    screen('4ee704104af103244402', 'Matches + Next Matches', 23, [
      widget(CURRENT_MATCHES_ID, 'current-matches', [0, 0, 24, 9], {
        ...CURRENT_MATCHES_OPTIONS,
        showHeadline: true,
      }),
      widget('next-matches', 'next-matches', [0, 9, 24, 4], {
        showHeadline: true,
        showTableHeader: false,
        showDiscipline: true,
        showRound: true,
      }),
      image('next-matches-powered-by', 'powered-by', [22, 13, 2, 1]),
      userText(USER_TEXT_ID, [1, 13, 21, 1]),
      widget('next-matches-result-page-qr-code', 'result-page-qr-code', [0, 13, 1, 1]),
    ]),
    screen('1', 'Matches + Standings', 23, [
      widget(STANDINGS_CURRENT_MATCHES_ID, 'current-matches', [0, 0, 17, 13], { showElapsedTime: true }),
      widget('standings-table', 'standings-table', [17, 0, 7, 14]),
      image('standings-powered-by', 'powered-by', [15, 13, 2, 1]),
      userText(STANDINGS_USER_TEXT_ID, [1, 13, 14, 1]),
      widget('standings-result-page-qr-code', 'result-page-qr-code', [0, 13, 1, 1]),
    ]),
    screen('00af7132ab5483db9c28', 'Matches + Next Matches + Standings', 23, [
      widget(STANDINGS_CURRENT_MATCHES_ID, 'current-matches', [0, 0, 17, 9], { showElapsedTime: true }),
      widget('standings-next-matches', 'next-matches', [0, 9, 17, 4]),
      widget('next-standings-table', 'standings-table', [17, 0, 7, 14]),
      image('next-standings-powered-by', 'powered-by', [15, 13, 2, 1]),
      userText(STANDINGS_USER_TEXT_ID, [1, 13, 14, 1]),
      widget('next-standings-result-page-qr-code', 'result-page-qr-code', [0, 13, 1, 1]),
    ]),
    screen('BR1Fte2', 'Elimination Tree', 20, [
      image('tree-powered-by', 'powered-by', [10, 12, 4, 1], 2),
      userText(USER_TEXT_ID, [1, 13, 21, 1], 2),
      widget('elimination-tree', 'elimination-tree', [0, 0, 24, 14], {
        centered: true,
        boxWidth: 215,
        boxHeight: 86,
        columnGap: 56,
        rowGap: 48,
        showLabels: true,
        labelTopPosition: false,
      }),
    ]),
  ];
}
