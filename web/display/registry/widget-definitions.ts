import type { WidgetDefinition, WidgetOptionChoice, WidgetOptionDefinition } from './widget-definition';
import { optionTranslationKey } from './widget-definition';

// The options every widget type understands, with their defaults and how the remote control offers them.

type Flags = Partial<Pick<WidgetOptionDefinition, 'required' | 'remoteControl' | 'screenWide' | 'global' | 'unit' | 'options' | 'extraClass'>>;

function option(
  type: WidgetOptionDefinition['type'],
  property: string,
  defaultValue: unknown,
  flags: Flags = {},
  translationKey = optionTranslationKey(property),
): WidgetOptionDefinition {
  return { type, property, translationKey, default: defaultValue, ...flags };
}

const choices = (...pairs: [string | number, string][]): WidgetOptionChoice[] => pairs.map(([value, label]) => ({ value, label }));
const COLOR_CHOICES = choices(['default', 'Default'], ['primary', 'Primary'], ['secondary', 'Secondary']);
const ALIGN_CHOICES = choices(['left', 'Left'], ['center', 'Center'], ['right', 'Right']);
const VERTICAL_CHOICES = choices(['top', 'Top'], ['middle', 'Middle'], ['bottom', 'Bottom']);
const REMOTE = { remoteControl: true };
const REQUIRED_REMOTE = { required: true, remoteControl: true };
const SCREEN_WIDE = { remoteControl: true, screenWide: true };
const treeKey = (property: string) => optionTranslationKey(property, 'ELIMINATION_TREE_');

/** Snow falls by default when the program was started in December. */
const STARTED_IN_DECEMBER = new Date().getMonth() === 11;

const showColumns = (...properties: string[]) => properties.map((p) => option('checkbox', p, true, SCREEN_WIDE));

export const TOURNAMENT_NAME: WidgetDefinition = {
  id: 'tournament-name',
  name: 'Tournament Name',
  options: [option('fontSize', 'fontSize', 24, {}, 'FONT_SIZE')],
};

export const CURRENT_MATCHES: WidgetDefinition = {
  id: 'current-matches',
  name: 'Current Matches',
  options: [
    option('number', 'fontSize', 20, REQUIRED_REMOTE),
    option('number', 'rowHeight', 80, REQUIRED_REMOTE),
    option('checkbox', 'showHeadline', true, REMOTE),
    option('checkbox', 'showTableHeader', true, REMOTE),
    ...showColumns('showElapsedTime', 'showDiscipline', 'showGroup', 'showRound'),
    option('checkbox', 'groupByOrigin', false),
    option('number', 'numColumns', 1, { required: true, unit: 'columns' }),
    option('checkbox', 'highlightNewMatches', true),
  ],
};

export const NEXT_MATCHES: WidgetDefinition = {
  id: 'next-matches',
  name: 'Upcoming Matches',
  options: [
    option('number', 'fontSize', 20, REQUIRED_REMOTE),
    option('number', 'rowHeight', 40, REQUIRED_REMOTE),
    option('checkbox', 'showHeadline', true, REMOTE),
    ...showColumns('showDiscipline', 'showGroup', 'showRound', 'showElapsedTime'),
  ],
};

export const PREV_MATCHES: WidgetDefinition = { id: 'prev-matches', name: 'Last Matches' };

export const ELIMINATION_TREE: WidgetDefinition = {
  id: 'elimination-tree',
  name: 'Elimination Tree',
  options: [
    option('checkbox', 'centered', true, {}, treeKey('centered')),
    option('number', 'boxWidth', 220, { unit: 'px' }, treeKey('boxWidth')),
    option('number', 'boxHeight', 110, { unit: 'px' }, treeKey('boxHeight')),
    option('number', 'columnGap', 56, { unit: 'px' }, treeKey('columnGap')),
    option('number', 'rowGap', 48, { unit: 'px' }, treeKey('rowGap')),
    option('checkbox', 'showLabels', true, {}, treeKey('showLabels')),
    option('checkbox', 'labelTopPosition', true, {}, treeKey('labelTopPosition')),
    option('checkbox', 'enableRotation', true, {}, treeKey('enableRotation')),
    option('checkbox', 'showTreeName', true, {}, treeKey('showTreeName')),
  ],
};

export const REGISTRATION_LIST: WidgetDefinition = {
  id: 'registration-list',
  name: 'Registrations',
  options: [
    option('fontSize', 'fontSize', 18, REMOTE),
    option('number', 'rowHeight', 48, REMOTE),
    option('number', 'columnCount', 6, REMOTE),
    option('select', 'sort', 'byNameAsc', {
      options: choices(['byNameAsc', 'Name Asc'], ['byNameDesc', 'Name Desc'], ['byAddedAsc', 'Added Asc'], ['byAddedDesc', 'Added Desc']),
    }),
    option('checkbox', 'groupByLetter', true),
    option('select', 'textColor', 'text', { options: choices(['text', 'text'], ['primary', 'primary'], ['secondary', 'secondary']) }),
  ],
};

export const STANDINGS_TABLE: WidgetDefinition = {
  id: 'standings-table',
  name: 'Standings Table',
  options: [
    option('number', 'fontSize', 13, REQUIRED_REMOTE),
    option('number', 'numColumns', 1),
    option('number', 'scrollSpeed', 5, REMOTE),
    option('checkbox', 'disableScroll', false, REMOTE),
    option('select', 'verticalAlign', 'top', { options: VERTICAL_CHOICES }),
    option('number', 'maxStandingsColumns', 5),
  ],
};

export const IMAGE: WidgetDefinition = {
  id: 'image',
  name: 'Image',
  options: [
    option('file', 'imageDataDarkBg', '', { required: true, extraClass: 'dark-bg' }, 'IMAGE-DARK-BG'),
    option('file', 'imageDataLightBg', '', { required: true, extraClass: 'light-bg' }, 'IMAGE-LIGHT-BG'),
  ],
};

export const TEXT: WidgetDefinition = {
  id: 'text',
  name: 'Text',
  options: [
    option('textarea', 'content', 'Text Widget!', { required: true }, 'TEXT_CONTENT'),
    option('fontSize', 'fontSize', 24, {}, 'FONT_SIZE'),
    option('select', 'fitMode', 'shrink', { options: choices(['fixed', 'Fixed size'], ['shrink', 'Shrink to fit'], ['fill', 'Fill box']) }, 'DISPLAY-WIDGET_CONFIG-TEXT_FIT'),
    option('select', 'align', 'left', { options: ALIGN_CHOICES }, 'TEXT_ALIGN'),
    option('select', 'fontFamily', 'roboto', { options: choices(['roboto', 'Roboto'], ['condensed', 'Roboto Condensed']) }, 'FONT_FAMILY'),
    option('select', 'bold', 400, { options: choices([400, 'Normal'], [500, 'Medium'], [700, 'Bold']) }, 'BOLD'),
    option('select', 'color', 'default', { options: COLOR_CHOICES }, 'COLOR'),
    option('select', 'verticalAlign', 'middle', { options: VERTICAL_CHOICES }, 'VERTICAL_ALIGN'),
  ],
};

export const USER_TEXT: WidgetDefinition = {
  id: 'user-text',
  name: 'User Text',
  options: [
    option('fontSize', 'fontSize', 24, REMOTE),
    option('select', 'align', 'left', { ...REMOTE, options: ALIGN_CHOICES }, 'DISPLAY-WIDGET_CONFIG-TEXT_ALIGN'),
    option('number', 'columnCount', 1, REMOTE),
    option('textarea', 'globalUserText', '', { required: true, remoteControl: true, global: true }, 'DISPLAY-WIDGET_CONFIG-TEXT_CONTENT'),
  ],
};

export const QR_CODE: WidgetDefinition = {
  id: 'qr-code',
  name: 'QR Code',
  options: [
    // Empty: the widget then encodes the edition's live-results address, a setting of the edition.
    option('text', 'qrContent', '', {}, 'QR_CONTENT'),
    option('select', 'color', 'default', { options: COLOR_CHOICES }, 'COLOR'),
  ],
};

export const SNOW: WidgetDefinition = {
  id: 'snow',
  name: 'Snow',
  options: [option('checkbox', 'enabled', STARTED_IN_DECEMBER, REMOTE, 'DISPLAY-WIDGET_CONFIG-ENABLE_SNOW')],
};

/** Drawn by the screen view but not offered by the editor, hence outside the registry. */
export const RESULT_PAGE_QR_CODE: WidgetDefinition = {
  id: 'result-page-qr-code',
  name: 'Result Page QR Code',
  options: [option('select', 'color', 'default', { options: COLOR_CHOICES }, 'COLOR')],
};
