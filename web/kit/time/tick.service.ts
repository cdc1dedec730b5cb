import { Injectable } from '@angular/core';
import { map, timer, type Observable } from 'rxjs';

export const TICK_MS = 5_000;

/** Clock ticks of the elapsed-time labels: the time at once, then every 5 s; every subscriber runs its own timer. */
@Injectable({ providedIn: 'root' })
export class TickService {
  readonly fiveSeconds$: Observable<number> = timer(0, TICK_MS).pipe(map(() => Date.now()));
}
