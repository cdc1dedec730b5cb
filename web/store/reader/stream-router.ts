import { Observable, type Subscription } from 'rxjs';
import type { ChangeFeed } from '../repositories/change-feed';

/**
 * Which events of a feed a stream needs: those of some record ids, or those whose
 * touched records hold a value in a member (a group, a round, a stage).
 */
export type Route = { ids: readonly string[] } | { member: string; value: unknown };

interface Listener {
  readonly order: number;
  readonly notify: () => void;
}

type Bucket = Set<Listener>;

function addTo<K>(buckets: Map<K, Bucket>, key: K, listener: Listener): () => void {
  let bucket = buckets.get(key);
  if (!bucket) buckets.set(key, (bucket = new Set()));
  bucket.add(listener);
  return () => {
    bucket.delete(listener);
    if (bucket.size === 0 && buckets.get(key) === bucket) buckets.delete(key);
  };
}

/**
 * Hands each event of one feed only to the streams whose route it matches, so an
 * event costs the streams it concerns, not every stream open on the feed. The
 * feed is followed through one subscription while any stream listens. Listeners
 * are told in the order they started listening, as subscribers of the feed were.
 */
export class FeedRouter {
  private readonly byId = new Map<unknown, Bucket>();
  private readonly byMember = new Map<string, Map<unknown, Bucket>>();
  private listeners = 0;
  private nextOrder = 0;
  private subscription: Subscription | undefined;

  constructor(private readonly feed: ChangeFeed<unknown>) {}

  /** Re-runs the query at once and for every event on the route, as `startWith` and `map` would. */
  follow<R>(route: Route, query: () => R): Observable<R> {
    return new Observable<R>((subscriber) => {
      let stop: (() => void) | undefined;
      const run = () => {
        let value: R;
        try {
          value = query();
        } catch (error) {
          stop?.();
          subscriber.error(error);
          return;
        }
        subscriber.next(value);
      };
      run();
      if (subscriber.closed) return undefined;
      stop = this.listen(route, run);
      return () => stop?.();
    });
  }

  private listen(route: Route, notify: () => void): () => void {
    let listening = true;
    // One that stopped while an event was being handed out is not told of it.
    const listener: Listener = { order: this.nextOrder++, notify: () => listening && notify() };
    const removals = this.register(route, listener);
    if (this.listeners++ === 0) this.subscription = this.feed.subscribe((item) => this.route(item));
    return () => {
      if (!listening) return;
      listening = false;
      removals.forEach((remove) => remove());
      if (--this.listeners === 0) {
        this.subscription?.unsubscribe();
        this.subscription = undefined;
      }
    };
  }

  private register(route: Route, listener: Listener): (() => void)[] {
    if ('ids' in route) return route.ids.map((id) => addTo(this.byId, id, listener));
    let values = this.byMember.get(route.member);
    if (!values) this.byMember.set(route.member, (values = new Map()));
    return [addTo(values, route.value, listener)];
  }

  /** The listeners the event concerns; when no record is known, every listener by member. */
  private concerned(item: unknown): Listener[] {
    const found = new Set<Listener>();
    this.byId.get(item)?.forEach((listener) => found.add(listener));
    const touched = this.touchedBy(item);
    for (const [member, values] of this.byMember) {
      if (!touched) {
        for (const bucket of values.values()) bucket.forEach((listener) => found.add(listener));
        continue;
      }
      for (const record of touched)
        values.get(record[member])?.forEach((listener) => found.add(listener));
    }
    return [...found].sort((a, b) => a.order - b.order);
  }

  /** The records the sender named; else the item itself when the feed announces records. */
  private touchedBy(item: unknown): readonly Record<string, unknown>[] | undefined {
    const touched = this.feed.touched ?? (typeof item === 'object' && item !== null ? [item] : undefined);
    return touched as readonly Record<string, unknown>[] | undefined;
  }

  private route(item: unknown): void {
    for (const listener of this.concerned(item)) listener.notify();
  }
}
