import { editionDisplayConfig } from '../../config/edition-display-configs';
import { validateDisplayConfigStructure } from '../../config';
import { configText, readConfigText } from './config-text';

const edition = editionDisplayConfig('table_soccer');
const parts = { screens: edition.screens, themes: edition.themes, attachments: { 'a.png': { content_type: 'image/png', data: 'AAAA' } } };

describe('configText', () => {
  it('writes _id, screens, themes and _attachments in this order, indented by two', () => {
    const text = configText({ ...parts, configId: 'pel-display-config' });
    expect(Object.keys(JSON.parse(text))).toEqual(['_id', 'screens', 'themes', '_attachments']);
    expect(text.split('\n')[1]).toBe('  "_id": "pel-display-config",');
    expect(validateDisplayConfigStructure(JSON.parse(text))).toBe(true);
  });

  it('leaves _id out when no configuration was loaded, which the upload then refuses', () => {
    const text = configText(parts);
    expect(JSON.parse(text)).not.toHaveProperty('_id');
    expect(() => validateDisplayConfigStructure(JSON.parse(text))).toThrow('Missing properties in config: _id');
  });
});

describe('readConfigText', () => {
  it.each([
    ['text that is not JSON', 'not json', 'Invalid JSON'],
    ['JSON that is no object', '[1, 2]', 'Invalid JSON'],
    ['screens that are no list', '{"screens": "x"}', 'Invalid display configuration: screens must be a list'],
    ['a widget of an unknown type', JSON.stringify({ screens: [{ ...edition.screens[0], widgets: [{ ...edition.screens[0]!.widgets[0], type: 'clock' }] }] }), 'is no widget type'],
    ['a theme without colours', JSON.stringify({ themes: [{ _id: 'x', name: 'X', dark: true }] }), 'themes[0].colors must be an object'],
    ['an attachment without data', '{"_attachments": {"a.png": {"content_type": "image/png"}}}', '_attachments["a.png"].data must be a text'],
    ['an _id that is no text', '{"_id": 5}', 'config._id must be a text'],
  ])('refuses %s', (_case, text, message) => {
    const loaded = readConfigText(text);
    expect(loaded.ok).toBe(false);
    expect(loaded.ok ? '' : loaded.message).toContain(message);
  });

  it('warns about every missing part of {} and still takes it', () => {
    expect(readConfigText('{}')).toEqual({
      ok: true,
      config: {},
      warnings: ['No screens found in config file', 'No themes found in config file', 'No attachments found in config file'],
    });
  });

  it('takes a whole configuration without warnings', () => {
    const loaded = readConfigText(configText({ ...parts, configId: 'mine' }));
    expect(loaded).toMatchObject({ ok: true, warnings: [] });
    expect(loaded.ok && loaded.config._id).toBe('mine');
  });
});
