import type { BucketCategory } from '../../modes/core/buckets';
import { bucketBadges, bucketLegend, withChosenBucket } from './bucket-view';

const pot: BucketCategory = {
  categoryId: 'snake_draw_bucket',
  buckets: [
    { bucketId: 'sdb_1', name: 'Seeded', code: 'S', color: 'yellow' },
    { bucketId: 'sdb_2', name: 'Open', code: 'O', color: 'blue' },
  ],
};
const level: BucketCategory = { categoryId: 'level', buckets: [{ bucketId: 'pro', name: 'Pro', code: 'P', color: 'red' }] };
const muted = { color: 'muted', code: '–', bucketId: null };

describe('bucket badges', () => {
  it.each([
    ['no assignment', [], [muted, muted]],
    ['one category set', [{ categoryId: 'level', bucketId: 'pro' }], [muted, { color: 'red', code: 'P', bucketId: 'pro' }]],
    ['a bucket the category lacks', [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_9' }], [muted, muted]],
    ['an explicit "not set"', [{ categoryId: 'snake_draw_bucket', bucketId: null }], [muted, muted]],
    [
      'both set, stored in the other order',
      [{ categoryId: 'level', bucketId: 'pro' }, { categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' }],
      [{ color: 'blue', code: 'O', bucketId: 'sdb_2' }, { color: 'red', code: 'P', bucketId: 'pro' }],
    ],
  ])('%s: one badge per category in the stage order', (_, assignments, expected) => {
    expect(bucketBadges([pot, level], assignments).map(({ color, code, bucketId }) => ({ color, code, bucketId }))).toEqual(expected);
  });
});

describe('choosing a bucket', () => {
  const both = [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_1' }, { categoryId: 'level', bucketId: 'pro' }];
  it.each([
    ['another bucket moves the chosen category last', { categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' },
      [{ categoryId: 'level', bucketId: 'pro' }, { categoryId: 'snake_draw_bucket', bucketId: 'sdb_2' }]],
    ['"not set" drops only that category', { categoryId: 'snake_draw_bucket', bucketId: null }, [{ categoryId: 'level', bucketId: 'pro' }]],
    ['a first choice adds it', { categoryId: 'other', bucketId: 'x' }, [...both, { categoryId: 'other', bucketId: 'x' }]],
  ])('%s', (_, choice, expected) => {
    expect(withChosenBucket(both, choice)).toEqual(expected);
  });
});

describe('bucket legend', () => {
  it('counts the entries per bucket and those without one; unknown buckets count nowhere', () => {
    const legend = bucketLegend(
      [pot, level],
      [
        [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_1' }],
        [{ categoryId: 'snake_draw_bucket', bucketId: 'sdb_1' }, { categoryId: 'level', bucketId: 'pro' }],
        [{ categoryId: 'snake_draw_bucket', bucketId: 'gone' }],
        [{ categoryId: 'snake_draw_bucket', bucketId: null }],
        undefined,
      ],
    );
    expect(legend.map((column) => [column.categoryId, column.buckets.map((b) => `${b.code}:${b.count}`), column.notSetCount])).toEqual([
      ['snake_draw_bucket', ['S:2', 'O:0'], 2],
      ['level', ['P:1'], 4],
    ]);
  });
});
