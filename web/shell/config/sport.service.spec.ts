import { afterEach, describe, expect, it, vi } from 'vitest';

import { SportService } from './sport.service';

function atPage(hostname: string, desktop?: { sport: string; updates: boolean }): void {
  vi.stubGlobal('window', { location: { hostname }, __PEL_DESKTOP__: desktop });
}

afterEach(() => vi.unstubAllGlobals());

describe('SportService.value', () => {
  it.each<[string, string, { sport: string; updates: boolean } | undefined, string]>([
    ['the desktop global wins over the host name', 'localhost', { sport: 'petanque', updates: true }, 'petanque'],
    ['an empty desktop sport leaves it to the host name', 'petanque.localhost', { sport: '', updates: false }, 'petanque'],
    ['a host name from the table', 'federation.localhost', undefined, 'gnvb'],
    ['an unknown host name gives the default', 'example.invalid', undefined, 'table_soccer'],
    ['a host name that names an object member is not in the table', 'constructor', undefined, 'table_soccer'],
  ])('%s', (_case, hostname, desktop, edition) => {
    atPage(hostname, desktop);
    expect(SportService.value()).toBe(edition);
    expect(SportService.value()).toBe(edition);
  });

  it('maps 13 host names: four to petanque, five to table_soccer, one each to the others', () => {
    const counts: Record<string, number> = {};
    for (const edition of Object.values(SportService.DOMAIN_MAPPING)) counts[edition] = (counts[edition] ?? 0) + 1;
    expect(counts).toEqual({ petanque: 4, table_soccer: 5, darts: 1, cornhole: 1, table_tennis: 1, gnvb: 1 });
  });
});
