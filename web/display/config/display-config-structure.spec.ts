import { displayConfigProblems, validateDisplayConfigStructure } from './display-config-structure';
import { DISPLAY_CONFIG_EDITIONS, editionDisplayConfig } from './edition-display-configs';
import type { PelDisplayConfig } from './display-config';

const sound = (): PelDisplayConfig => structuredClone(editionDisplayConfig('petanque'));

type Breaker = (config: Record<string, any>) => void;

describe('validateDisplayConfigStructure', () => {
  it.each(DISPLAY_CONFIG_EDITIONS)('accepts the shipped %s configuration', (edition) => {
    expect(validateDisplayConfigStructure(editionDisplayConfig(edition))).toBe(true);
  });

  it('accepts empty lists and a widget without options', () => {
    expect(displayConfigProblems({ _id: 'c', screens: [], themes: [], _attachments: {} })).toEqual([]);
    const config = sound();
    delete (config.screens[0]!.widgets[0] as { options?: unknown }).options;
    expect(displayConfigProblems(config)).toEqual([]);
  });

  it('names the missing members first, as the presence check does', () => {
    expect(() => validateDisplayConfigStructure({ themes: [], _attachments: {} })).toThrow(
      'Missing properties in config: _id, screens',
    );
  });

  it.each<[string, Breaker, string]>([
    ['screens as text', (c) => (c['screens'] = 'x'), 'screens must be a list'],
    ['themes as an object', (c) => (c['themes'] = {}), 'themes must be a list'],
    ['a screen that is no object', (c) => (c['screens'][1] = 3), 'screens[1] must be an object'],
    ['a screen without grid', (c) => delete c['screens'][0].gridConfig, 'screens[0].gridConfig must be an object'],
    ['a grid of zero columns', (c) => (c['screens'][0].gridConfig.maxCols = 0), 'screens[0].gridConfig.maxCols must be a whole number from 1'],
    ['a font size as text', (c) => (c['screens'][0].fontSize = '20'), 'screens[0].fontSize must be a number above 0'],
    ['widgets as an object', (c) => (c['screens'][0].widgets = {}), 'screens[0].widgets must be a list'],
    ['an unknown widget type', (c) => (c['screens'][0].widgets[0].type = 'clock'), 'screens[0].widgets[0].type "clock" is no widget type'],
    ['a negative column', (c) => (c['screens'][0].widgets[0].x = -1), 'screens[0].widgets[0].x must be a whole number from 0'],
    ['a widget of no rows', (c) => (c['screens'][0].widgets[0].rows = 0), 'screens[0].widgets[0].rows must be a whole number from 1'],
    ['layer 4', (c) => (c['screens'][0].widgets[0].layerIndex = 4), 'screens[0].widgets[0].layerIndex must be 1, 2 or 3'],
    ['options as a list', (c) => (c['screens'][0].widgets[0].options = []), 'screens[0].widgets[0].options must be an object'],
    ['a background without its light image', (c) => (c['screens'][0].backgroundImage = { imageDataDarkBg: 'a' }), 'screens[0].backgroundImage.imageDataLightBg must be a text'],
    ['a theme without colours', (c) => delete c['themes'][0].colors, 'themes[0].colors must be an object'],
    ['a theme missing one colour', (c) => delete c['themes'][1].colors.eliminationBoxText, 'themes[1].colors.eliminationBoxText must be a text'],
    ['dark as text', (c) => (c['themes'][0].dark = 'yes'), 'themes[0].dark must be true or false'],
    ['attachments as a list', (c) => (c['_attachments'] = []), '_attachments must be an object'],
    ['an attachment without data', (c) => delete (Object.values(c['_attachments'])[0] as Record<string, unknown>)['data'], 'data must be a text'],
  ])('refuses %s', (_case, breakIt, problem) => {
    const config = sound() as unknown as Record<string, any>;
    breakIt(config);
    expect(() => validateDisplayConfigStructure(config)).toThrow(problem);
  });

  it('names five problems and counts the rest', () => {
    const config = sound() as unknown as Record<string, any>;
    for (const widget of config['screens'][0].widgets) widget.x = -1;
    config['screens'][1].widgets.forEach((w: Record<string, unknown>) => (w['y'] = 'top'));
    expect(() => validateDisplayConfigStructure(config)).toThrow(/\(and \d+ more\)$/);
  });
});
