import { LocalDBPlayer } from './local-db-player';

describe('LocalDBPlayer', () => {
  it.each([
    { name: 'first and last name', player: { firstName: 'Ada', lastName: 'Lovelace', nickName: 'A' }, shown: 'Ada Lovelace' },
    { name: 'only a last name', player: { lastName: 'Lovelace' }, shown: 'Lovelace' },
    { name: 'nickname before the others', player: { firstName: 'Ada', nickName: 'Countess' }, shown: 'Countess' },
    { name: 'no name', player: {}, shown: '??' },
  ])('display name with $name', ({ player, shown }) => {
    expect(LocalDBPlayer.getDisplayName(player)).toBe(shown);
  });

  it('linking adds a reference once; unlinking needs both fields to match', () => {
    const refs = LocalDBPlayer.linkRef(LocalDBPlayer.linkRef([], { source: 'a', _id: '1' }), { source: 'a', _id: '1' });
    expect(refs).toEqual([{ source: 'a', _id: '1' }]);
    const both = LocalDBPlayer.linkRef(refs, { source: 'b', _id: '1' });
    expect(LocalDBPlayer.unlinkRef(both, { source: 'a', _id: '1' })).toEqual([{ source: 'b', _id: '1' }]);
  });

  it('conversions split typed full names and take a federation record over with one reference', () => {
    expect(LocalDBPlayer.fromUnknownPlayer('p', { name: 'Jan van der Berg' })).toMatchObject({ firstName: 'Jan', lastName: 'van der Berg', refs: [] });
    expect(LocalDBPlayer.fromSimplePlayer('p', { _id: 'x', firstName: 'Ada Lovelace', lastName: '', categories: ['women'], type: 'player_name' })).toMatchObject({
      firstName: 'Ada',
      lastName: 'Lovelace',
      categories: ['women'],
    });
    const record = { _id: 'w1', source: 'playerdb-petanque-wlmca', firstName: 'Li', lastName: 'Wei', chineseName: '李伟', categories: ['men'] };
    expect(LocalDBPlayer.fromDBPlayer('p', record)).toEqual({
      _id: 'p',
      firstName: 'Li',
      lastName: 'Wei',
      chineseName: '李伟',
      categories: ['men'],
      refs: [{ source: 'playerdb-petanque-wlmca', _id: 'w1' }],
      tags: [],
      source: 'local',
    });
  });
});
