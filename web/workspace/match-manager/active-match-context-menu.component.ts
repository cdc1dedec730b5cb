import { ChangeDetectionStrategy, Component, inject, output, type Signal } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconComponent } from '../../kit/buttons';
import { PEL_CONTEXT_MENU_DATA } from '../../kit/dialogs/context-menu.service';
import type { ActiveMatch, Court } from '../../store/records/entities';

export interface ActiveMatchMenuData {
  activeMatch: Signal<ActiveMatch | undefined>;
  court: Signal<Court | undefined>;
}

/** The court's menu: announce or unannounce its match. */
@Component({
  selector: 'app-active-match-context-menu-content',
  imports: [IconComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="pel-menu court-menu">
      @if (data.court()?.name; as name) {
        <div class="menu-header">{{ 'COMMON-TOURNAMENT-COURT_NAME' | translate: { name } }}</div>
      }
      @if (data.activeMatch()?.announced) {
        <button type="button" class="menu-item unannounce" (click)="unannounceMatch.emit()">
          <pel-icon icon="campaign" /> {{ 'TOURNAMENT-CONTEXT_MENU_BTN-UNANNOUNCE' | translate }}
        </button>
      } @else {
        <button type="button" class="menu-item announce" (click)="announceMatch.emit()">
          <pel-icon icon="campaign" /> {{ 'TOURNAMENT-CONTEXT_MENU_BTN-ANNOUNCE' | translate }}
        </button>
      }
    </div>
  `,
  styles: `
    .court-menu { display: flex; flex-direction: column; min-width: 200px; padding: 8px 0; background: var(--background-bg-cards); border-radius: 8px; box-shadow: var(--shadow-overlay); }
    .menu-header { padding: 4px 16px; font-size: 12px; color: var(--foreground-fg-muted); }
    .menu-item { display: flex; gap: 8px; align-items: center; padding: 8px 16px; border: 0; background: none; cursor: pointer; font: inherit; text-align: left; }
    .menu-item:hover { background: var(--background-bg-hover); }
  `,
})
export class ActiveMatchContextMenuContentComponent {
  protected readonly data = inject(PEL_CONTEXT_MENU_DATA) as ActiveMatchMenuData;
  readonly announceMatch = output<void>();
  readonly unannounceMatch = output<void>();
}
