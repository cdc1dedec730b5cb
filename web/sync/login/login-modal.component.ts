import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { MatDialogRef } from '@angular/material/dialog';

import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { AuthenticationService } from '../identity/authentication.service';
import { LoginFormComponent } from './login-form.component';

/** The sign-in flow as a dialog, opened from the side bar while nobody is signed in. */
@Component({
  selector: 'app-login-modal',
  imports: [IconButtonComponent, LoginFormComponent],
  template: `
    <pel-icon-button class="close" icon="close" size="medium" [tabindex]="-1" (click)="close()" />
    <app-login-form (success)="dialog.close()" />
  `,
  styleUrl: './login-modal.component.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class LoginModalComponent {
  protected readonly dialog = inject<MatDialogRef<LoginModalComponent, false>>(MatDialogRef);

  constructor() {
    inject(AuthenticationService).resetLoginFlow();
  }

  close(): void {
    this.dialog.close(false);
  }
}
