import { ChangeDetectionStrategy, Component, inject, output } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { MatIconModule } from '@angular/material/icon';
import { MatMenuModule } from '@angular/material/menu';
import { MatSidenavModule } from '@angular/material/sidenav';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';

import { KIT_EDITION, KIT_ERROR_REPORTS } from '../kit-ports';
import { GravatarIconComponent } from './gravatar-icon.component';
import { SfLogoComponent } from './sf-logo.component';
import { SidebarItemComponent } from './sidebar-item.component';
import { LOGIN_DIALOG_COMPONENT, SIDEBAR_SESSION } from './sidebar-session';
import { ThemeImageComponent } from './theme-image.component';

export type UserMenuAction = 'logout' | 'account';

export interface UserMenuEntry {
  /** Translation key. */
  label: string;
  icon: string;
  action: UserMenuAction;
}

export const USER_MENU: readonly UserMenuEntry[] = [{ label: 'ACCOUNT-SIDEBAR_MENU-LOGOUT', icon: 'logout', action: 'logout' }];

/** The application's side bar beside the page content. */
@Component({
  selector: 'app-sidebar',
  imports: [
    GravatarIconComponent, MatIconModule, MatMenuModule, MatSidenavModule, SfLogoComponent, SidebarItemComponent,
    ThemeImageComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './sidebar.component.html',
  styleUrl: './sidebar.component.scss',
})
export class SidebarComponent {
  private readonly appConfig = inject(KIT_EDITION);
  private readonly session = inject(SIDEBAR_SESSION);
  private readonly loginDialog = inject(LOGIN_DIALOG_COMPONENT);
  private readonly dialog = inject(MatDialog);
  private readonly router = inject(Router);
  private readonly errorReport = inject(KIT_ERROR_REPORTS);

  readonly logoClicked = output<void>();
  readonly wordMark = this.appConfig.getSport() === 'table_soccer';
  readonly appName = this.appConfig.getAppName();
  readonly user = toSignal(this.session.user$);
  readonly menu = USER_MENU;

  openReport(): void {
    void this.errorReport.openReport();
  }

  openLogin(): void {
    void this.loginDialog().then((component) => this.dialog.open(component));
  }

  run(action: UserMenuAction): void {
    if (action === 'logout') void this.session.logout();
    else void this.router.navigateByUrl('/account');
  }
}
