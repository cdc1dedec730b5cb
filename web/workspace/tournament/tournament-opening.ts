import { inject, Injectable, Injector } from '@angular/core';
import { toObservable } from '@angular/core/rxjs-interop';
import { Router, type ActivatedRouteSnapshot, type CanActivateFn } from '@angular/router';
import { filter, firstValueFrom } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { TournamentId } from '../../store/records/entities';
import { AuthenticationService } from '../../sync';
import { injectTournaments } from '../workspace-engine';

/**
 * The opening of a tournament by its address. The route begins it as soon as it is taken, so that
 * the transaction log is read and replayed while the page's code still loads; the tournament page
 * joins the opening under way rather than starting a second one.
 */
@Injectable({ providedIn: 'root' })
export class TournamentOpening {
  private readonly tournaments = injectTournaments();
  private readonly auth = inject(AuthenticationService);
  private readonly router = inject(Router);
  private readonly navigation = toObservable(this.router.currentNavigation, { injector: inject(Injector) });
  private readonly log = Logger.get('TournamentOpening');
  private underWay?: { id: TournamentId; opened: Promise<void> };

  /** Settles once the tournament is open, at once when it is; rejects when it cannot be loaded. */
  open(id: TournamentId): Promise<void> {
    if (this.underWay?.id === id) return this.underWay.opened;
    const entry = { id, opened: this.load(id) };
    this.underWay = entry;
    const done = () => {
      if (this.underWay === entry) this.underWay = undefined;
    };
    entry.opened.then(done, done);
    return entry.opened;
  }

  /**
   * Opens the tournament for the navigation under way. Should that navigation end elsewhere (cancelled,
   * overtaken), no page would ever close the tournament: it is closed again. A failure is the page's to show.
   */
  openForNavigation(id: TournamentId): void {
    this.open(id)
      .then(() => firstValueFrom(this.navigation.pipe(filter((navigation) => navigation === null))))
      .then(() => {
        const shown = this.router.parseUrl(this.router.url).root.children['primary']?.segments[0]?.path === id;
        if (!shown && this.tournaments.tournamentId() === id) return this.tournaments.destroy();
        return undefined;
      })
      .catch((error: unknown) => this.log.debug(`Opening ${id} ahead of its page failed`, error));
  }

  private async load(id: TournamentId): Promise<void> {
    await this.auth.whenReady();
    // Left a moment ago, the tournament may still be closing: held now, it would be gone once the closing ends.
    await this.tournaments.whenClosed();
    if (this.tournaments.tournamentId() !== id) await this.tournaments.loadTournament(id);
  }
}

/** Never blocks: begins the opening of the address's tournament beside the loading of its page. */
export const openTournamentGuard: CanActivateFn = (route: ActivatedRouteSnapshot) => {
  const id = route.pathFromRoot.map((step) => step.paramMap.get('tournamentId')).find((found) => !!found);
  if (id) inject(TournamentOpening).openForNavigation(id);
  return true;
};
