import { Injectable, inject } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { NavigationEnd, Router } from '@angular/router';
import { BehaviorSubject, filter } from 'rxjs';

import { serializeRouterState, type SerializedRouterState } from './router-state';

/** The serialised router state, computed at creation and after every completed navigation. */
@Injectable({ providedIn: 'root' })
export class RouterStateService {
  private readonly router = inject(Router);
  private readonly current = new BehaviorSubject<SerializedRouterState>(this.snapshot());

  readonly state$ = this.current.asObservable();
  readonly state = toSignal(this.state$, { requireSync: true });

  constructor() {
    this.router.events
      .pipe(
        filter((event) => event instanceof NavigationEnd),
        takeUntilDestroyed(),
      )
      .subscribe(() => this.current.next(this.snapshot()));
  }

  private snapshot(): SerializedRouterState {
    return serializeRouterState(this.router.url, this.router.routerState.snapshot.root);
  }
}
