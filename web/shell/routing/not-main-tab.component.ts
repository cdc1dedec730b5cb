import { ChangeDetectionStrategy, Component, effect, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';
import { map } from 'rxjs';

import { AppConfigService } from '../config';
import { ThemeService } from '../theme';
import { TabMasterElectionService } from './tab-master-election.service';

/** Parks a tab that is not main; it leaves by itself once this tab becomes main. */
@Component({
  selector: 'app-not-main-tab',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <img class="logo" [src]="logoUrl()" [alt]="logoAlt" />
    <section class="card">
      <p class="text">{{ 'COMMON-NOT_MAIN_TAB' | translate }}</p>
      <button type="button" class="reload" (click)="reload()">{{ 'COMMON-RELOAD' | translate }}</button>
    </section>
  `,
  styles: `
    :host {
      display: flex;
      flex-direction: column;
      align-items: center;
      justify-content: center;
      min-height: 100vh;
      box-sizing: border-box;
    }
    .logo {
      width: 40px;
      margin-bottom: 24px;
    }
    .card {
      box-sizing: border-box;
      max-width: 470px;
      padding: 48px 48px 104px;
      border-radius: 8px;
      background: var(--background-card, #fff);
      box-shadow: var(--shadow-card, 0 1px 4px rgb(0 0 0 / 16%));
    }
    .text {
      margin: 0 0 48px;
      white-space: pre-line;
    }
    .reload {
      margin-top: 48px;
      padding: 12px 24px;
      border: none;
      border-radius: 8px;
      font: inherit;
      font-weight: 500;
      color: var(--foreground-fg-emphasis-light, #fff);
      background: var(--primary-500, #4657bb);
      cursor: pointer;
    }
  `,
})
export class NotMainTabComponent {
  private readonly router = inject(Router);
  private readonly appConfig = inject(AppConfigService);

  readonly logoUrl = toSignal(
    inject(ThemeService).darkMode$.pipe(map((dark) => this.appConfig.getImageUrl('logoSmall', dark))),
    { requireSync: true },
  );
  readonly logoAlt = this.appConfig.getImage('logoSmall')?.alt ?? this.appConfig.getAppName();

  constructor() {
    const election = inject(TabMasterElectionService);
    effect(() => {
      if (election.isMain() === true) this.reload();
    });
  }

  /** "/" leads on to the list through the guards. */
  reload(): void {
    void this.router.navigateByUrl('/');
  }
}
