import { Injectable, signal } from '@angular/core';
import { toObservable } from '@angular/core/rxjs-interop';

import { Logger } from '../../shell/logging';

/** Online means: the real-time channel is connected. Only the channel sets it. */
@Injectable({ providedIn: 'root' })
export class OnlineStateService {
  private readonly log = Logger.get('OnlineStateService');
  private readonly online = signal(false);
  readonly isOnline = this.online.asReadonly();
  readonly isOnline$ = toObservable(this.online);

  setOnline(): void {
    this.online.set(true);
    this.log.info('App is Online');
  }

  setOffline(): void {
    this.online.set(false);
    this.log.info('App is Offline');
  }
}
