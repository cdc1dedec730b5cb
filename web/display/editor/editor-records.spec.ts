import { editionDisplayConfig } from '../config/edition-display-configs';
import type { DisplayTheme, DisplayWidget } from '../config';
import { CURRENT_MATCHES, PREV_MATCHES, SNOW, type WidgetDefinition } from '../registry';
import { baseTheme, COLOR_PATTERN, colorsFromRows, themeColorRows } from './dialogs/theme-colors';
import { startingValues } from './dialogs/widget-settings-form';
import { newWidget } from './new-widget';

describe('newWidget', () => {
  it('is one cell at the top left with a fresh id and every option at its default', () => {
    const widget = newWidget(CURRENT_MATCHES);
    expect(widget).toMatchObject({ cols: 1, rows: 1, x: 0, y: 0, type: 'current-matches' });
    expect(widget._id).toMatch(/^[A-Za-z0-9_-]{7}$/);
    expect(widget.options).toEqual(Object.fromEntries(CURRENT_MATCHES.options!.map((o) => [o.property, o.default])));
    expect(widget).not.toHaveProperty('layerIndex');
    expect(newWidget(CURRENT_MATCHES)._id).not.toBe(widget._id);
  });

  it('has no options member for a type without options', () => {
    expect(newWidget(PREV_MATCHES)).not.toHaveProperty('options');
  });
});

describe('startingValues of the widget settings', () => {
  const checkboxes: WidgetDefinition = {
    id: 'snow',
    name: 'Snow',
    options: [
      { type: 'checkbox', property: 'on', translationKey: 'ON', default: true },
      { type: 'checkbox', property: 'noDefault', translationKey: 'X', default: undefined },
      { type: 'number', property: 'size', translationKey: 'SIZE', default: 20 },
    ],
  };
  const widget = (options: Record<string, unknown>): DisplayWidget => ({ _id: 'w', type: 'snow', x: 0, y: 0, cols: 1, rows: 1, options });

  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ['defaults without stored values, a checkbox without default is false', {}, { on: true, noDefault: false, size: 20 }],
    ['a stored false stays false although the default is true', { on: false }, { on: false, noDefault: false, size: 20 }],
    ['null counts as not stored', { size: null }, { on: true, noDefault: false, size: 20 }],
    ['stored values win, undeclared properties are left out', { size: 0, stale: 'x' }, { on: true, noDefault: false, size: 0 }],
  ])('%s', (_case, stored, expected) => {
    expect(startingValues(checkboxes, widget(stored))).toEqual(expected);
  });

  it('takes the default when the widget has no options at all', () => {
    const bare = { _id: 'w', type: 'snow', x: 0, y: 0, cols: 1, rows: 1 } as DisplayWidget;
    expect(startingValues(SNOW, bare)).toEqual({ enabled: Boolean(SNOW.options![0]!.default) });
  });
});

describe('theme colours', () => {
  const edition = editionDisplayConfig('table_soccer').themes;
  const [dark, light] = edition as [DisplayTheme, DisplayTheme];

  it.each([
    ['#fff', true],
    ['#A0b1C2', true],
    ['#abcdef', true],
    ['#abcd', false],
    ['abcdef', false],
    ['#abcdeg', false],
    ['', false],
  ])('%s is a valid colour: %s', (value, valid) => {
    expect(COLOR_PATTERN.test(value)).toBe(valid);
  });

  it('finds the base theme by id, else by name, else takes the first', () => {
    expect(baseTheme(edition, { ...light })).toBe(light);
    expect(baseTheme(edition, { ...light, _id: 'mine' })).toBe(light);
    expect(baseTheme(edition, { ...light, _id: 'mine', name: 'Mine' })).toBe(dark);
  });

  it('rows follow the base theme keys; saving keeps non-empty rows only, as typed', () => {
    const edited: DisplayTheme = { ...dark, _id: 'mine', name: 'Mine', colors: { primary: '#123', extra: '#000' } as never };
    const rows = themeColorRows(baseTheme(edition, edited), edited);
    expect(rows.map((row) => row.key)).toEqual(Object.keys(dark.colors));
    expect(rows[0]).toEqual({ key: 'primary', value: '#123' });
    expect(rows[1]).toEqual({ key: 'secondary', value: dark.colors.secondary });
    const colors = colorsFromRows([{ key: 'primary', value: 'nonsense' }, { key: 'secondary', value: '' }]);
    expect(colors).toEqual({ primary: 'nonsense' });
  });
});
