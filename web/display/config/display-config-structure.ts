import { validateDisplayConfig, WIDGET_TYPES, type PelDisplayConfig } from './display-config';

// A configuration from outside (an uploaded file, a partner display server) is replicated to every
// device and drawn by every display: one wrong member would break them all, so it is checked whole
// before it is stored or applied.

const THEME_COLOR_KEYS = [
  'primary',
  'secondary',
  'background',
  'header',
  'tableBg',
  'headerText',
  'text',
  'disabledText',
  'onPrimaryText',
  'separator',
  'secondarySeparator',
  'headline',
  'widgetBorder',
  'eliminationLine',
  'eliminationBox',
  'eliminationBoxText',
] as const;

const GRID_KEYS = ['minCols', 'maxCols', 'minRows', 'maxRows'] as const;

type Problems = string[];
type Value = Record<string, unknown>;

const isRecord = (value: unknown): value is Value => typeof value === 'object' && value !== null && !Array.isArray(value);
const isText = (value: unknown): value is string => typeof value === 'string';
const isWhole = (value: unknown, min: number): boolean => Number.isInteger(value) && (value as number) >= min;

function checkText(record: Value, key: string, path: string, problems: Problems): void {
  if (!isText(record[key])) problems.push(`${path}.${key} must be a text`);
}

function checkWidget(widget: unknown, path: string, problems: Problems): void {
  if (!isRecord(widget)) {
    problems.push(`${path} must be an object`);
    return;
  }
  checkText(widget, '_id', path, problems);
  if (!WIDGET_TYPES.includes(widget['type'] as never)) problems.push(`${path}.type "${String(widget['type'])}" is no widget type`);
  for (const key of ['x', 'y']) if (!isWhole(widget[key], 0)) problems.push(`${path}.${key} must be a whole number from 0`);
  for (const key of ['cols', 'rows']) if (!isWhole(widget[key], 1)) problems.push(`${path}.${key} must be a whole number from 1`);
  const layer = widget['layerIndex'];
  if (layer !== undefined && !(isWhole(layer, 1) && (layer as number) <= 3)) problems.push(`${path}.layerIndex must be 1, 2 or 3`);
  if (widget['options'] !== undefined && !isRecord(widget['options'])) problems.push(`${path}.options must be an object`);
}

function checkScreen(screen: unknown, path: string, problems: Problems): void {
  if (!isRecord(screen)) {
    problems.push(`${path} must be an object`);
    return;
  }
  checkText(screen, '_id', path, problems);
  checkText(screen, 'name', path, problems);
  const grid = screen['gridConfig'];
  if (!isRecord(grid)) problems.push(`${path}.gridConfig must be an object`);
  else for (const key of GRID_KEYS) if (!isWhole(grid[key], 1)) problems.push(`${path}.gridConfig.${key} must be a whole number from 1`);
  if (typeof screen['fontSize'] !== 'number' || !(screen['fontSize'] > 0)) problems.push(`${path}.fontSize must be a number above 0`);
  const widgets = screen['widgets'];
  if (!Array.isArray(widgets)) problems.push(`${path}.widgets must be a list`);
  else widgets.forEach((widget, index) => checkWidget(widget, `${path}.widgets[${index}]`, problems));
  const background = screen['backgroundImage'];
  if (background !== undefined) {
    if (!isRecord(background)) problems.push(`${path}.backgroundImage must be an object`);
    else for (const key of ['imageDataDarkBg', 'imageDataLightBg']) checkText(background, key, `${path}.backgroundImage`, problems);
  }
}

function checkTheme(theme: unknown, path: string, problems: Problems): void {
  if (!isRecord(theme)) {
    problems.push(`${path} must be an object`);
    return;
  }
  checkText(theme, '_id', path, problems);
  checkText(theme, 'name', path, problems);
  if (typeof theme['dark'] !== 'boolean') problems.push(`${path}.dark must be true or false`);
  const colors = theme['colors'];
  if (!isRecord(colors)) problems.push(`${path}.colors must be an object`);
  else for (const key of THEME_COLOR_KEYS) checkText(colors, key, `${path}.colors`, problems);
}

function checkAttachments(attachments: unknown, problems: Problems): void {
  if (!isRecord(attachments)) {
    problems.push('_attachments must be an object');
    return;
  }
  for (const [name, attachment] of Object.entries(attachments)) {
    const path = `_attachments["${name}"]`;
    if (!isRecord(attachment)) problems.push(`${path} must be an object`);
    else {
      checkText(attachment, 'content_type', path, problems);
      checkText(attachment, 'data', path, problems);
    }
  }
}

/** Every problem of the document's structure, in document order; empty for a sound document. */
export function displayConfigProblems(document: unknown): string[] {
  const problems: Problems = [];
  if (!isRecord(document)) return ['the configuration must be an object'];
  checkText(document, '_id', 'config', problems);
  const { screens, themes } = document;
  if (!Array.isArray(screens)) problems.push('screens must be a list');
  else screens.forEach((screen, index) => checkScreen(screen, `screens[${index}]`, problems));
  if (!Array.isArray(themes)) problems.push('themes must be a list');
  else themes.forEach((theme, index) => checkTheme(theme, `themes[${index}]`, problems));
  checkAttachments(document['_attachments'], problems);
  return problems;
}

/** The problems of one screen, named from `path` (an editor checks what it is about to send). */
export function screenProblems(screen: unknown, path: string): string[] {
  const problems: Problems = [];
  checkScreen(screen, path, problems);
  return problems;
}

/** The problems of one theme, named from `path`. */
export function themeProblems(theme: unknown, path: string): string[] {
  const problems: Problems = [];
  checkTheme(theme, path, problems);
  return problems;
}

/** At most this many problems are named in the message; the rest are counted. */
const NAMED_PROBLEMS = 5;

/**
 * Checks a configuration from outside before it is stored or applied: first the required members
 * (failing with the system's "Missing properties in config: …"), then the whole structure.
 */
export function validateDisplayConfigStructure(document: unknown): document is PelDisplayConfig {
  validateDisplayConfig(document);
  const problems = displayConfigProblems(document);
  if (problems.length === 0) return true;
  const more = problems.length > NAMED_PROBLEMS ? ` (and ${problems.length - NAMED_PROBLEMS} more)` : '';
  throw new Error(`Invalid display configuration: ${problems.slice(0, NAMED_PROBLEMS).join('; ')}${more}`);
}
