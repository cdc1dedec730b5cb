import { editionDisplayConfig } from '../config/edition-display-configs';
import type { PelDisplayConfig } from '../config';
import { configFileName, exportableConfig, parseUploadedConfig } from './display-config-file';

describe('the display configuration file', () => {
  it('downloading the user\'s copy and uploading it again keeps the edits', () => {
    const edited: PelDisplayConfig = {
      ...structuredClone(editionDisplayConfig('petanque')),
      _id: 'petanque-pel-display-config',
      _rev: '3-abc',
      type: 'display-config',
    };
    edited.screens[0]!.name = 'Edited screen';
    const [name] = Object.keys(edited._attachments);
    (edited._attachments[name!] as unknown as Record<string, unknown>)['digest'] = 'md5-x';

    const uploaded = parseUploadedConfig(JSON.stringify(exportableConfig(edited), null, 2));
    expect(uploaded.screens[0]!.name).toBe('Edited screen');
    expect(uploaded._rev).toBeUndefined();
    expect(Object.keys(uploaded._attachments[name!]!)).toEqual(['content_type', 'data']);
  });

  it.each<[string, string, string]>([
    ['text that is not JSON', '{ screens: ', 'not valid JSON'],
    ['a file without _id', JSON.stringify({ screens: [], themes: [], _attachments: {} }), 'Missing properties in config: _id'],
    ['screens as text', JSON.stringify({ _id: 'c', screens: 'x', themes: [], _attachments: {} }), 'screens must be a list'],
  ])('refuses %s', (_case, text, message) => {
    expect(() => parseUploadedConfig(text)).toThrow(message);
  });

  it('names the file after the time with milliseconds', () => {
    expect(configFileName(new Date(Date.UTC(2026, 11, 16, 9, 5, 7, 42)))).toBe('display-config-2026-12-16T09:05:07.042Z.json');
  });
});
