// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { Logger } from '../logging';
import { startEarly } from './early-start';
import { PreFlight } from './pre-flight';

const EDITION = readFileSync(
  // Tests run from the repository root.
  join(process.cwd(), 'assets/shared-assets/0/app-configurations/petanque/pel-app-config.json'),
  'utf8',
);
const DISPLAY = JSON.stringify({ _id: 'display', screens: [], themes: [], _attachments: {} });

/** Serves the given documents by path; anything else gets the page, as the host answers. */
function serve(files: Record<string, string>) {
  const fetch = vi.fn(async (url: string) => ({ status: 200, statusText: 'OK', text: async () => files[url] ?? '<!doctype html>' }));
  vi.stubGlobal('fetch', fetch);
  return fetch;
}

beforeEach(() => {
  window.__PEL_DESKTOP__ = Object.freeze({ sport: 'petanque', updates: true });
});
afterEach(() => {
  delete window.__PEL_DESKTOP__;
  localStorage.clear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('PreFlight', () => {
  it('loads both documents of the edition, from the build folder or folder 0, and writes the head', async () => {
    serve({
      '/shared-assets/9/app-configurations/petanque/pel-app-config.json': EDITION,
      '/shared-assets/0/app-configurations/petanque/pel-display-config.json': DISPLAY,
    });
    const { appConfig, displayConfig, buildInfo } = await PreFlight();
    expect(buildInfo.buildNumber).toBe(9);
    expect(appConfig.sport).toBe('petanque');
    expect(displayConfig._id).toBe('display');
    expect(document.title).toBe(appConfig.appName);
  });

  it('fails as a whole when the display configuration is missing', async () => {
    serve({ '/shared-assets/0/app-configurations/petanque/pel-app-config.json': EDITION });
    const error = vi.spyOn(Logger.get('PreFlight'), 'error').mockImplementation(() => undefined);
    await expect(PreFlight()).rejects.toThrow(SyntaxError);
    expect(error).toHaveBeenCalledWith('Error loading config for petanque', expect.any(SyntaxError));
  });

  it('reports the keys a display configuration lacks', async () => {
    serve({
      '/shared-assets/0/app-configurations/petanque/pel-app-config.json': EDITION,
      '/shared-assets/0/app-configurations/petanque/pel-display-config.json': JSON.stringify({ _id: 'd', screens: [] }),
    });
    vi.spyOn(Logger.get('PreFlight'), 'error').mockImplementation(() => undefined);
    await expect(PreFlight()).rejects.toThrow('Missing properties in config: themes, _attachments');
  });
});

describe('startEarly', () => {
  it('fetches the texts of the chosen language only once the documents are in', async () => {
    const fetch = serve({
      '/shared-assets/0/app-configurations/petanque/pel-app-config.json': EDITION,
      '/shared-assets/0/app-configurations/petanque/pel-display-config.json': DISPLAY,
    });
    localStorage.setItem('pel-language', 'de');
    const { documents, translations } = startEarly();
    const { appConfig } = await documents;
    const files = await translations;
    const requested = fetch.mock.calls.map(([url]) => url);
    expect(requested.filter((url) => url.startsWith('i18n/'))).toEqual([...files.keys()]);
    expect(files.has('i18n/shared/de.json?v=9')).toBe(true);
    expect(files.has(`i18n/shared/sport-overrides/${appConfig.sport}/de.json?v=9`)).toBe(true);
  });

  it('fetches no texts when the documents fail, and reports the failure when the start waits for them', async () => {
    const fetch = serve({});
    vi.spyOn(Logger.get('PreFlight'), 'error').mockImplementation(() => undefined);
    const { documents, translations } = startEarly();
    expect(await translations).toEqual(new Map());
    await expect(documents).rejects.toThrow(SyntaxError);
    expect(fetch.mock.calls.some(([url]) => url.startsWith('i18n/'))).toBe(false);
  });
});
