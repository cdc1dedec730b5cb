import { ChangeFeed } from '../repositories/change-feed';
import { FeedRouter } from './stream-router';

describe('FeedRouter', () => {
  function setUp() {
    const feed = new ChangeFeed<string>();
    feed.enabled = true;
    return { feed, router: new FeedRouter(feed as ChangeFeed<unknown>) };
  }

  it('tells streams in the order they started, and not one that stopped during the event', () => {
    const { feed, router } = setUp();
    const told: string[] = [];
    let live = false;
    const late = router.follow({ ids: ['m1'] }, () => told.push('late'));
    const early = router.follow({ member: 'groupId', value: 'g1' }, () => told.push('early'));
    const first = early.subscribe();
    const second = late.subscribe(() => live && third.unsubscribe());
    const third = router.follow({ ids: ['m1'] }, () => told.push('third')).subscribe();
    told.length = 0;
    live = true;
    feed.send('m1', [{ groupId: 'g1' }]);
    expect(told).toEqual(['early', 'late']);
    expect(third.closed).toBe(true);
    [first, second].forEach((s) => s.unsubscribe());
    expect(feed.observed).toBe(false);
  });

  it('an id without the touched records reaches every stream by member; a failing query ends its stream', () => {
    const { feed, router } = setUp();
    let fail = false;
    const values: string[] = [];
    const errors: unknown[] = [];
    router
      .follow({ member: 'roundId', value: 'r9' }, () => {
        if (fail) throw new Error('broken');
        return 'read';
      })
      .subscribe({ next: (v) => values.push(v), error: (e) => errors.push(e) });
    feed.send('m1', [{ roundId: 'r1' }]);
    feed.send('m1');
    fail = true;
    feed.send('m1');
    feed.send('m1');
    expect([values, errors.map(String)]).toEqual([['read', 'read'], ['Error: broken']]);
    expect(feed.observed).toBe(false);
  });
});
