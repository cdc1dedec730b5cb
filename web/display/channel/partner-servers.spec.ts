import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

import { DEFAULT_PORTS } from '../../../services/settings';
import { partnerServersFrom } from './partner-servers';

describe('partner display servers of the edition configuration', () => {
  it.each<[string, Record<string, string>, object]>([
    ['an origin gives both addresses', { 'vbd-local': 'http://127.0.0.1:47313' }, {
      'vbd-local': { url: 'http://127.0.0.1:47313/presentation', backendUrl: 'http://127.0.0.1:47313/commander' },
    }],
    ['a path after the origin is dropped', { vbd: 'https://partner.invalid/app/' }, {
      vbd: { url: 'https://partner.invalid/presentation', backendUrl: 'https://partner.invalid/commander' },
    }],
    ['an unknown name is left out', { 'vbd-other': 'http://127.0.0.1:1' }, {}],
    ['an address that is not http(s) is left out', { vbd: 'javascript:alert(1)', 'vbd-stage': 'not an address' }, {}],
  ])('%s', (_case, origins, expected) => {
    expect(partnerServersFrom(origins)).toEqual(expected);
  });

  it.each(['petanque', 'table_soccer', 'gnvb'])('the %s edition names the local services stand-in as the development server', (edition) => {
    const path = resolve(import.meta.dirname, `../../../assets/shared-assets/0/app-configurations/${edition}/pel-app-config.json`);
    const config = JSON.parse(readFileSync(path, 'utf8')) as { partnerDisplayServers?: Record<string, string> };
    expect(partnerServersFrom(config.partnerDisplayServers ?? {})['vbd-local']?.backendUrl).toBe(
      `http://127.0.0.1:${DEFAULT_PORTS.presentation}/commander`,
    );
  });
});
