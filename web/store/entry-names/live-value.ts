import { BehaviorSubject, type Observable, type Subscription } from 'rxjs';

/**
 * A value that follows a stream and can be read at any time, like a signal.
 * It subscribes at once and keeps following until disposed.
 */
export class LiveValue<T> {
  private readonly subject: BehaviorSubject<T>;
  private readonly subscription?: Subscription;

  constructor(initial: T, source?: Observable<T>) {
    this.subject = new BehaviorSubject(initial);
    this.subscription = source?.subscribe(this.subject);
  }

  /** The latest value; a stream that failed rethrows its error here. */
  get value(): T {
    return this.subject.getValue();
  }

  get changes$(): Observable<T> {
    return this.subject.asObservable();
  }

  dispose(): void {
    this.subscription?.unsubscribe();
  }
}
