import { createHash } from 'node:crypto';
import type { Discipline, PlayerEntry } from '../../store/records/entities';
import { BucketItem, DbPlayerItem, DisciplineItem, NoPartnerItem, PlayerNameItem } from './search-item';
import { SimplePlayer } from './simple-player';

const sha1 = (text: string) => createHash('sha1').update(text).digest('hex');

describe('search item factories', () => {
  it('lets a database player be found by its nickname', () => {
    const player: SimplePlayer = { _id: 'p1', firstName: 'Anna', lastName: 'Berg', nickName: 'Bee', categories: [], type: 'player' };
    expect(DbPlayerItem.fromPlayer(player)).toEqual({
      id: 'p1', searchText: 'Anna Berg  Bee', renderer: 'db-player', data: player, hasDetails: true,
    });
    expect(DbPlayerItem.fromPlayer({ ...player, nickName: undefined }).searchText).toBe('Anna Berg ');
  });

  it('gives a typed name the hash of its trimmed, lower-cased text and splits it into first and last name', () => {
    const item = PlayerNameItem.fromNameString('  Jan van der Berg ');
    const id = sha1('jan van der berg');
    expect(item).toEqual({
      id, searchText: '  Jan van der Berg ', renderer: 'player-name', showDbIcon: true,
      data: { _id: id, firstName: 'Jan', lastName: 'van der Berg', categories: [], type: 'player_name' },
    });
    expect(SimplePlayer.fromString('  Jan van der Berg ')._id).toBe(id);
  });

  it('marks entries as unlinked by default but database players not', () => {
    const entry = { _id: 'e1', type: 'player', firstName: 'A', lastName: 'B', categories: ['x'], reference: [] } as unknown as PlayerEntry;
    expect(PlayerNameItem.fromPlayer(entry)).toMatchObject({ searchText: 'A B', showDbIcon: true, data: { categories: [] } });
    expect(PlayerNameItem.fromSimplePlayer({ ...entry, type: 'player' })).toMatchObject({ showDbIcon: false, data: { categories: ['x'] } });
  });

  it('searches a discipline by its short name in brackets and alone', () => {
    const discipline = { _id: 'd1', name: 'Open Singles', shortName: 'OS', entryType: 'single', order: 2 } as Discipline;
    const item = DisciplineItem.fromDiscipline('a1', discipline, 'Label', true, false, true);
    expect(item).toMatchObject({ id: 'a1', searchText: '[OS] OS Open Singles Label', disabled: false, incomplete: true });
    expect(item.data).toEqual({ _id: 'd1', label: 'Label', name: 'Open Singles', shortName: 'OS', entryType: 'single', selected: true, order: 2 });
    expect(DisciplineItem.isItem(item)).toBe(true);
  });

  it('turns a bucket without id into the not-set choice with the default bucket', () => {
    const bucket = { bucketId: 'b1', name: 'Pot 1', code: '1', color: 'red' };
    expect(BucketItem.fromBucket('x', 'b1', 'cat', bucket, 'Pot 1').data).toEqual({ bucketId: 'b1', categoryId: 'cat', bucket });
    expect(BucketItem.fromBucket('x', '', 'cat', bucket, 'None')).toEqual({
      id: 'bucket:cat:not-set', searchText: 'None', renderer: 'bucket',
      data: { bucketId: null, categoryId: 'cat', bucket: { bucketId: null, name: 'None', code: '–', color: 'muted' } },
    });
    expect(BucketItem.isItem(NoPartnerItem.create())).toBe(false);
  });
});
