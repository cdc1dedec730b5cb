import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MatButton } from '@angular/material/button';
import { TranslatePipe } from '@ngx-translate/core';

import { PwaService } from './pwa.service';

/** The inline banner of a new version: shown while it downloads and once it can be started. */
@Component({
  selector: 'app-update-banner',
  imports: [MatButton, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (pwa.updateDownloading()) {
      <div class="update-banner" role="status">
        <span class="material-symbols-rounded" aria-hidden="true">downloading</span>
        <span class="headline">{{ 'COMMON-UPDATE_BANNER-DOWNLOADING' | translate }}</span>
        <button matButton type="button" (click)="pwa.dismissBanner()">{{ 'COMMON-UPDATE_BANNER-DISMISS' | translate }}</button>
      </div>
    } @else if (pwa.updateAvailable()) {
      <div class="update-banner" role="status">
        <span class="material-symbols-rounded" aria-hidden="true">published_with_changes</span>
        <span class="headline">{{ 'COMMON-UPDATE_BANNER-READY' | translate }}</span>
        <button matButton type="button" (click)="pwa.dismissBanner()">{{ 'COMMON-UPDATE_BANNER-DISMISS' | translate }}</button>
        <button matButton="filled" type="button" (click)="pwa.activateUpdate()">{{ 'COMMON-UPDATE_BANNER-RELOAD' | translate }}</button>
      </div>
    }
  `,
  styles: `
    .update-banner {
      display: flex;
      align-items: center;
      gap: 12px;
      padding: 8px 16px;
      background: var(--background-bg-cards);
      color: var(--foreground-fg-default);
      box-shadow: var(--shadow-card);
    }
    .headline {
      flex: 1;
      font-weight: 500;
    }
  `,
})
export class UpdateBannerComponent {
  protected readonly pwa = inject(PwaService);
}
