import { LocalDBPlayer } from '../records/local-db-player';
import { formValuesOf, playerFromForm } from './player-form-record';

describe('playerFromForm', () => {
  it('a form with cleared fields hands over the record without them; other fields stay', () => {
    const stored: LocalDBPlayer = {
      ...LocalDBPlayer.withoutRef('petanque-player-A'),
      firstName: 'Ada',
      lastName: 'Lovelace',
      nickName: 'Countess',
      rating: 3.5,
      member: true,
      memberId: '42',
      comment: 'keen',
      categories: ['women'],
      _rev: '3-x',
    };
    const values = { ...formValuesOf(stored), nickName: ' ', rating: 0, member: false, memberId: '', comment: '' };
    const saved = playerFromForm(stored, values, { tags: [], refs: [] });
    expect(saved).toEqual({ ...LocalDBPlayer.withoutRef('petanque-player-A'), firstName: 'Ada', lastName: 'Lovelace', categories: ['women'], _rev: '3-x' });
  });
});
