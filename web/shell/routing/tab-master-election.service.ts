import { Injectable, inject } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { Router } from '@angular/router';
import { Observable } from 'rxjs';

import { Logger } from '../logging';
import { EARLY_ELECTION } from './early-election';
import { RouterStateService } from './router-state.service';
import { browserElectionEnvironment, TabElection, type MainTabState } from './tab-election';

/**
 * The main-tab election of this page, run while the router shows a working area. It takes over the
 * election the start-up began, if any.
 */
@Injectable({ providedIn: 'root' })
export class TabMasterElectionService {
  private readonly router = inject(Router);
  private readonly election = this.takeOverOrCreate();

  readonly isMain$ = new Observable<MainTabState>((subscriber) =>
    this.election.state.listen((state) => subscriber.next(state)),
  );
  readonly isMain = toSignal(this.isMain$, { requireSync: true });

  constructor() {
    this.followRoutes();
  }

  isMainTab(): Promise<boolean> {
    return this.election.isMainTab();
  }

  /**
   * Every page under "display" stops the election: a venue display, a partner display or an editor
   * window must never be parked, nor park the tournament page. Any other URL starts it, and the
   * empty URL (the start page) changes nothing. The current state comes first, so a page created
   * away from "/" starts at once.
   */
  private followRoutes(): void {
    inject(RouterStateService)
      .state$.pipe(takeUntilDestroyed())
      .subscribe(({ url }) => {
        if (url[0] === 'display') this.election.stop();
        else if (url.length > 0) this.election.start();
      });
  }

  private takeOverOrCreate(): TabElection {
    const toNotMainTab = () => void this.router.navigateByUrl('/not-main-tab');
    const early = inject(EARLY_ELECTION);
    if (!early) return new TabElection(browserElectionEnvironment(Logger.get('TabMasterElectionService'), toNotMainTab));
    early.whenNotMain(toNotMainTab);
    return early.election;
  }
}
