import { ChangeDetectionStrategy, Component, inject, signal, type Type } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { ButtonComponent } from '../../../kit/buttons';
import { MarkdownComponent } from '../../../kit/dialogs';
import { ThemeImageComponent } from '../../../kit/widgets/theme-image.component';
import { AppConfigService, type Organization } from '../../../shell/config';
import { Logger } from '../../../shell/logging';
import { SnackbarService } from '../../../shell/toasts';
import { AuthenticationService } from '../../identity/authentication.service';
import { JoinOrganizationDialogComponent, LeaveOrganizationDialogComponent } from './organization-dialogs';
import { OrganizationBackend } from './organization-backend';

/** What differs between joining and leaving. */
interface MembershipChange {
  verb: 'join' | 'leave';
  dialog: Type<unknown>;
  call: (group: string) => Promise<unknown>;
  doneKey: string;
}

/** The edition's organisations, each joined or left by changing the user's group on the backend. */
@Component({
  selector: 'app-organizations',
  imports: [ButtonComponent, MarkdownComponent, ThemeImageComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './organizations.component.html',
  styleUrl: './organizations.component.scss',
})
export class OrganizationsComponent {
  private readonly log = Logger.get('OrganizationsComponent');
  private readonly auth = inject(AuthenticationService);
  private readonly backend = inject(OrganizationBackend);
  private readonly dialog = inject(MatDialog);
  private readonly snackbar = inject(SnackbarService);
  private readonly translate = inject(TranslateService);

  readonly organizations = inject(AppConfigService).getOrganizations();
  readonly loadingOrg = signal<string | undefined>(undefined);

  isMember(organization: Organization): boolean {
    return this.auth.user()?.groups.includes(organization.group) ?? false;
  }

  join(organization: Organization): Promise<void> {
    return this.change(organization, {
      verb: 'join',
      dialog: JoinOrganizationDialogComponent,
      call: (group) => firstValueFrom(this.backend.join(group)),
      doneKey: 'ACCOUNT-SNACKBAR-ORGANIZATION_JOINED',
    });
  }

  leave(organization: Organization): Promise<void> {
    return this.change(organization, {
      verb: 'leave',
      dialog: LeaveOrganizationDialogComponent,
      call: (group) => firstValueFrom(this.backend.leave(group)),
      doneKey: 'ACCOUNT-SNACKBAR-ORGANIZATION_LEFT',
    });
  }

  private async change(organization: Organization, { verb, dialog, call, doneKey }: MembershipChange): Promise<void> {
    this.log.debug(`${verb}(${organization.id})`);
    const ref = this.dialog.open(dialog, { data: organization, panelClass: 'pel', backdropClass: 'pel' });
    if ((await firstValueFrom(ref.afterClosed())) !== true) return;
    const name = organization.shortName;
    this.loadingOrg.set(organization.id);
    try {
      await call(organization.group);
      if (this.loadingOrg()) {
        // The renewed sign-in brings the changed groups; the tag and buttons follow it.
        this.auth.refreshUser().catch((error: unknown) => this.log.error('Could not refresh the sign-in', error));
        this.snackbar.toast(doneKey, { name });
      }
    } catch (error) {
      this.log.error(`Failed to ${verb} ${organization.id}`, error);
      this.snackbar.errToast(this.translate.instant('ACCOUNT-SNACKBAR-ORGANIZATION_ERROR', { name }));
    } finally {
      this.loadingOrg.set(undefined);
    }
  }
}
