import { federationBadge } from './federation-badge';

describe('federation badge of a player card', () => {
  it.each([
    ['GNVB with a licence', { source: 'playerdb-table_soccer-gnvb', nationalLicence: 'A' }, { text: 'GNVB - A', licence: 'A' }],
    ['GNVB without one', { source: 'playerdb-table_soccer-gnvb', nationalLicence: '' }, { text: 'GNVB' }],
    ['a licence elsewhere is not shown', { source: 'playerdb-table_soccer-wumd', nationalLicence: 'B' }, { text: 'WUMD' }],
    ['petanque', { source: 'playerdb-petanque-tarvokimbe' }, { text: 'Tarvokimbe' }],
    ['the local database', { source: 'local' }, undefined],
    ['an unknown federation', { source: 'playerdb-chess-x' }, undefined],
    ['no record', undefined, undefined],
  ])('%s', (_, record, expected) => {
    const badge = federationBadge(record);
    expect(badge && { text: badge.text, ...(badge.licence ? { licence: badge.licence } : {}) }).toEqual(expected);
  });
});
