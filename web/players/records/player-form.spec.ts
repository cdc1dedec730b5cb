import { applyChanges } from '../local-db/local-player-db.service';
import { LocalDBPlayer } from './local-db-player';
import { playerFormChanges } from './player-form';

describe('playerFormChanges', () => {
  it('a form with cleared fields removes them from the stored record', () => {
    const stored: LocalDBPlayer = {
      ...LocalDBPlayer.withoutRef('petanque-player-A'),
      firstName: 'Ada',
      lastName: 'Lovelace',
      nickName: 'Countess',
      rating: 3.5,
      member: true,
      memberId: '42',
      comment: 'keen',
    };
    const changes = playerFormChanges({ firstName: 'Ada', lastName: 'Lovelace', nickName: ' ', rating: 0, member: false, memberId: '', comment: '', tags: [] });
    const saved = applyChanges(stored, changes);
    expect(saved).toEqual({ ...LocalDBPlayer.withoutRef('petanque-player-A'), firstName: 'Ada', lastName: 'Lovelace' });
  });
});
