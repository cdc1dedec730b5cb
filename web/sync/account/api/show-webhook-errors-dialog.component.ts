import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../../kit/buttons';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../../kit/dialogs';
import { ApiBackendService } from './api-backend.service';

export interface WebhookLogData {
  userId: string;
  webhookId: string;
}

/** The delivery log of one webhook, fetched once when the dialog opens. */
@Component({
  selector: 'app-show-webhook-errors-dialog',
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-dialog>
      <pel-dialog-header title="ACCOUNT-HEADER-ADD_WEBHOOK_LOGS" (close)="ref.close()" />
      <pel-dialog-content>
        @if (logs()?.length) {
          <pre class="logs">{{ logs()!.join('\n') }}</pre>
        } @else {
          <p>{{ 'ACCOUNT-TEXT-NO_LOGS' | translate }}</p>
        }
      </pel-dialog-content>
      <pel-dialog-actions>
        <pel-button label="COMMON-BTN-CLOSE" (click)="ref.close()" />
      </pel-dialog-actions>
    </pel-dialog>
  `,
  styles: `.logs { font-family: monospace; font-size: 14px; white-space: pre-wrap; margin: 0; }`,
})
export class ShowWebhookErrorsDialogComponent {
  readonly ref = inject(MatDialogRef<ShowWebhookErrorsDialogComponent>);
  private readonly data = inject<WebhookLogData>(MAT_DIALOG_DATA);
  readonly logs = toSignal(inject(ApiBackendService).getLogs(this.data.userId, this.data.webhookId));
}
