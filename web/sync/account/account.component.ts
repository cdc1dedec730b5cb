import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { Router, RouterOutlet } from '@angular/router';

import { HeaderComponent } from '../../kit/widgets/header.component';
import { SidebarItemComponent } from '../../kit/widgets/sidebar-item.component';
import { SidebarComponent } from '../../kit/widgets/sidebar.component';
import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import { accountNavItems } from './account-nav';

/** The account area: the side bar, the header with the area's tabs and the outlet of the tab's page. */
@Component({
  selector: 'app-account',
  imports: [HeaderComponent, RouterOutlet, SidebarComponent, SidebarItemComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <app-sidebar (logoClicked)="backToHome()">
      <app-sidebar-item class="sidebar-item" icon="trophy" tooltip="COMMON-SIDEBAR-TOURNAMENTS" [active]="false" (click)="onTournamentClick()" />
      <app-sidebar-item class="sidebar-item" icon="badge" tooltip="COMMON-SIDEBAR-PLAYER_DB" [active]="false" (click)="onPlayerDbClick()" />
      <app-sidebar-item class="sidebar-item" icon="tune" tooltip="COMMON-BTN-SETTINGS" [active]="true" />
      <pel-header sidebarContent headline="ACCOUNT-HEADER-SETTINGS" [navItems]="navItems">
        <router-outlet />
      </pel-header>
    </app-sidebar>
  `,
  styles: `:host { display: block; height: 100%; }`,
})
export class AccountComponent {
  private readonly log = Logger.get('AccountComponent');
  private readonly router = inject(Router);
  readonly navItems = accountNavItems({ hasOrganizations: inject(AppConfigService).getOrganizations().length > 0 });

  backToHome(): void {
    this.log.debug('backToHome()');
    void this.router.navigateByUrl('/');
  }

  onTournamentClick(): void {
    this.log.debug('onTournamentClick()');
    void this.router.navigateByUrl('/list');
  }

  onPlayerDbClick(): void {
    this.log.debug('onPlayerDbClick()');
    void this.router.navigateByUrl('/player-db');
  }
}
