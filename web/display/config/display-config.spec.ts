import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import {
  WIDGET_TYPES,
  validateDisplayConfig,
  widgetLayer,
  type DisplayAttachment,
  type PelDisplayConfig,
} from './display-config';
import {
  DEFAULT_DISPLAY_ATTACHMENTS,
  DEFAULT_DISPLAY_SCREEN,
  DEFAULT_DISPLAY_THEME,
} from './display-defaults';
import { DISPLAY_CONFIG_EDITIONS, editionDisplayConfig } from './edition-display-configs';

const CONFIGURATIONS = resolve(__dirname, '../../../assets/shared-assets/0/app-configurations');
const shippedPath = (edition: string) => resolve(CONFIGURATIONS, edition, 'pel-display-config.json');

function shipped(edition: string): PelDisplayConfig {
  return JSON.parse(readFileSync(shippedPath(edition), 'utf8')) as PelDisplayConfig;
}

function decodeSvg(attachment: DisplayAttachment): string {
  const base64 = attachment.data.replace(/^data:image\/svg\+xml;base64,/, '');
  return Buffer.from(base64, 'base64').toString('utf8');
}

describe('validateDisplayConfig', () => {
  it.each([
    [{ themes: [], _attachments: {} }, '_id, screens'],
    [{ _id: 'd', screens: [] }, 'themes, _attachments'],
    [{}, '_id, screens, themes, _attachments'],
    [null, '_id, screens, themes, _attachments'],
    ['<!doctype html>', '_id, screens, themes, _attachments'],
  ])('fails for %j naming every missing member in order', (document, names) => {
    expect(() => validateDisplayConfig(document)).toThrow(
      new Error(`Missing properties in config: ${names}`),
    );
  });

  it('checks presence only: empty lists and unexamined contents pass', () => {
    expect(validateDisplayConfig({ _id: 'x', screens: [], themes: [], _attachments: {} })).toBe(true);
    const unexamined = { _id: 'x', screens: [{ _id: 'no-grid' }], themes: [{}], _attachments: null };
    expect(validateDisplayConfig(unexamined)).toBe(true);
  });
});

describe.each(DISPLAY_CONFIG_EDITIONS)('the shipped display configuration of %s', (edition) => {
  it('is the JSON of its source, with two-space indentation (the build writes it: npx tsx tools/emit-configs/emit-configs.ts)', () => {
    const json = JSON.stringify(editionDisplayConfig(edition), null, 2) + '\n';
    expect(readFileSync(shippedPath(edition), 'utf8')).toBe(json);
  });

  it('passes the validation and holds only sound screens, themes and attachments', () => {
    const config = shipped(edition);
    expect(validateDisplayConfig(config)).toBe(true);
    expect(config._id).toBe('pel-display-config');
    expect(config.themes.map((theme) => [theme._id, theme.dark])).toEqual([['dark', true], ['light', false]]);
    for (const theme of config.themes) {
      expect(Object.keys(theme.colors).sort()).toEqual(Object.keys(DEFAULT_DISPLAY_THEME.colors).sort());
      for (const colour of Object.values(theme.colors)) expect(colour).toMatch(/^#[0-9a-fA-F]{6}$/);
    }
    for (const [name, attachment] of Object.entries(config._attachments)) {
      expect(attachment.content_type).toBe('image/svg+xml');
      expect(attachment.data).not.toMatch(/^data:/);
      expect(decodeSvg(attachment), name).toMatch(/^<svg [^>]*>.*<\/svg>$/);
    }
  });

  it('places every widget inside its grid, on a known type and layer, naming only shipped images', () => {
    const config = shipped(edition);
    expect(config.screens.map((screen) => screen._id)).toEqual([
      'default',
      'check-in',
      'unjewel-etiophyllin',
      '4ee704104af103244402',
      '1',
      '00af7132ab5483db9c28',
      'BR1Fte2',
    ]);
    for (const screen of config.screens) {
      const { maxCols, maxRows, minCols, minRows } = screen.gridConfig;
      expect([minCols, minRows]).toEqual([maxCols, maxRows]);
      const ids = screen.widgets.map((widget) => widget._id);
      expect(new Set(ids).size, `widget ids of ${screen._id}`).toBe(ids.length);
      for (const widget of screen.widgets) {
        const where = `${screen._id}/${widget._id}`;
        expect(WIDGET_TYPES, where).toContain(widget.type);
        expect([1, 2, 3], where).toContain(widgetLayer(widget));
        expect(widget.x + widget.cols, where).toBeLessThanOrEqual(maxCols);
        expect(widget.y + widget.rows, where).toBeLessThanOrEqual(maxRows);
        if (widget.type === 'image') {
          expect(Object.keys(config._attachments), where).toContain(widget.options['imageDataDarkBg']);
          expect(Object.keys(config._attachments), where).toContain(widget.options['imageDataLightBg']);
        }
      }
    }
  });
});

describe('edition documents', () => {
  it('share remote-controlled widget ids across the screens that show the same message or matches', () => {
    const config = editionDisplayConfig('petanque');
    const screensWith = (type: string) => {
      const byId = new Map<string, string[]>();
      for (const screen of config.screens)
        for (const widget of screen.widgets.filter((w) => w.type === type))
          byId.set(widget._id, [...(byId.get(widget._id) ?? []), screen._id]);
      return [...byId.values()];
    };
    expect(screensWith('user-text')).toEqual([
      ['default', 'check-in', 'unjewel-etiophyllin', '4ee704104af103244402', 'BR1Fte2'],
      ['1', '00af7132ab5483db9c28'],
    ]);
    expect(screensWith('current-matches')).toEqual([
      ['unjewel-etiophyllin', '4ee704104af103244402'],
      ['1', '00af7132ab5483db9c28'],
    ]);
  });

  it('give each edition its own accents and marks; the federation edition shows the table-soccer document', () => {
    const petanque = editionDisplayConfig('petanque');
    const tableSoccer = editionDisplayConfig('table_soccer');
    expect(petanque.themes.map((t) => [t.colors.primary, t.colors.secondary])).toEqual([
      ['#4657BB', '#FE5C52'],
      ['#4657BB', '#FE5C52'],
    ]);
    expect(tableSoccer.themes[0]!.colors.primary).toBe('#8dbd6b');
    expect(Object.keys(petanque._attachments)).toEqual([
      'petanque-logo-dark-bg.svg',
      'petanque-logo-light-bg.svg',
      'petanque-powered-by-dark-bg.svg',
      'petanque-powered-by-light-bg.svg',
    ]);
    expect(petanque.screens.map((s) => s.widgets.map((w) => [w._id, w.x, w.y, w.cols, w.rows]))).toEqual(
      tableSoccer.screens.map((s) => s.widgets.map((w) => [w._id, w.x, w.y, w.cols, w.rows])),
    );
    expect(editionDisplayConfig('gnvb')).toEqual(tableSoccer);
  });
});

describe('built-in defaults', () => {
  it('show the table-soccer logo on a 24 by 14 grid, with the images inline as data addresses', () => {
    expect(DEFAULT_DISPLAY_SCREEN.gridConfig).toEqual({ minCols: 24, maxCols: 24, minRows: 14, maxRows: 14 });
    const [logo] = DEFAULT_DISPLAY_SCREEN.widgets;
    expect(logo).toMatchObject({ type: 'image', x: 8, y: 5, cols: 8, rows: 4 });
    expect(widgetLayer(logo!)).toBe(1);
    const names = [logo!.options['imageDataDarkBg'], logo!.options['imageDataLightBg']];
    expect(names).toEqual(['shufflon-logo-dark-bg.svg', 'shufflon-logo-light-bg.svg']);
    expect(Object.keys(DEFAULT_DISPLAY_ATTACHMENTS)).toEqual(names);
    for (const attachment of Object.values(DEFAULT_DISPLAY_ATTACHMENTS)) {
      expect(attachment.data).toMatch(/^data:image\/svg\+xml;base64,/);
      expect(decodeSvg(attachment)).toContain('Shufflon');
    }
    expect(DEFAULT_DISPLAY_THEME).toMatchObject({ _id: 'dark', name: 'dark', dark: true });
  });

  it('carry the same table-soccer logo as the edition document', () => {
    const edition = editionDisplayConfig('table_soccer')._attachments;
    for (const [name, attachment] of Object.entries(DEFAULT_DISPLAY_ATTACHMENTS)) {
      expect(attachment.data).toBe(`data:${attachment.content_type};base64,${edition[name]!.data}`);
    }
  });
});
