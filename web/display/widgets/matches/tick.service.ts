import { Injectable } from '@angular/core';
import { map, startWith, timer, type Observable } from 'rxjs';

export const TICK_MS = 5_000;

/** Clock ticks shared by the duration labels; every subscriber runs its own timer. */
@Injectable({ providedIn: 'root' })
export class TickService {
  readonly fiveSeconds$: Observable<number> = timer(TICK_MS, TICK_MS).pipe(
    startWith(0),
    map(() => Date.now()),
  );
}
