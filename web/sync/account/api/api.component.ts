import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { firstValueFrom, type Observable } from 'rxjs';

import { ButtonComponent, IconButtonComponent } from '../../../kit/buttons';
import { CardComponent, ConfirmationDialogComponent, CounterHeadlineComponent, MarkdownComponent, type ConfirmationDialogData } from '../../../kit/dialogs';
import { AppConfigService } from '../../../shell/config';
import { openExternalUrl } from '../../../shell/desktop';
import { errorMessageOf, Logger } from '../../../shell/logging';
import { SnackbarService } from '../../../shell/toasts';
import { AuthenticationService } from '../../identity/authentication.service';
import { AddApiTokenDialogComponent } from './add-api-token-dialog.component';
import { AddWebhookDialogComponent } from './add-webhook-dialog.component';
import { ApiBackendService, type ApiToken, type Webhook } from './api-backend.service';
import { ShowWebhookErrorsDialogComponent, type WebhookLogData } from './show-webhook-errors-dialog.component';

const DIALOG_CLASSES = { panelClass: 'pel', backdropClass: 'pel' };

/** The keys of the deletion question for one kind of record. */
const DELETE_KEYS = {
  token: ['ACCOUNT-DIALOG_HEADLINE-DELETE_API_TOKEN', 'ACCOUNT-DIALOG_MESSAGE-DELETE_API_TOKEN', 'ACCOUNT-DIALOG_BTN-DELETE_API_TOKEN'],
  webhook: ['ACCOUNT-DIALOG_HEADLINE-DELETE_WEBHOOK', 'ACCOUNT-DIALOG_MESSAGE-DELETE_WEBHOOK', 'ACCOUNT-DIALOG_BTN-DELETE_WEBHOOK'],
} as const;

/** The user's API tokens and webhooks, kept on the backend. */
@Component({
  selector: 'app-api',
  imports: [ButtonComponent, CardComponent, CounterHeadlineComponent, IconButtonComponent, MarkdownComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './api.component.html',
  styleUrl: './api.component.scss',
})
export class ApiComponent {
  private readonly log = Logger.get('ApiComponent');
  private readonly api = inject(ApiBackendService);
  private readonly auth = inject(AuthenticationService);
  private readonly dialog = inject(MatDialog);
  private readonly snackbar = inject(SnackbarService);
  private readonly documentationUrl = `${inject(AppConfigService).getBackendUrl()}/docs`;

  readonly apiTokens = signal<ApiToken[]>([]);
  readonly webhooks = signal<Webhook[]>([]);
  readonly hasDisabledWebhooks = computed(() => this.webhooks().some((webhook) => webhook.disabled));

  constructor() {
    this.auth.user$.pipe(takeUntilDestroyed()).subscribe(() => {
      void this.refreshTokens();
      void this.refreshWebhooks();
    });
  }

  openDocumentation(): void {
    void openExternalUrl(this.documentationUrl);
  }

  async addApiToken(): Promise<void> {
    await firstValueFrom(this.dialog.open(AddApiTokenDialogComponent, DIALOG_CLASSES).afterClosed());
    await this.refreshTokens();
  }

  async addWebhook(): Promise<void> {
    await firstValueFrom(this.dialog.open(AddWebhookDialogComponent, DIALOG_CLASSES).afterClosed());
    await this.refreshWebhooks();
  }

  async deleteToken(tokenId: string): Promise<void> {
    const user = this.auth.user();
    const token = this.apiTokens().find((candidate) => candidate._id === tokenId);
    if (!user || !token) return;
    if (await this.confirmDeletion('token', token.name)) {
      this.log.debug('deleting token');
      if (!(await this.request(this.api.deleteToken(user._id, tokenId), 'ACCOUNT-SNACKBAR-API_TOKEN_DELETE_ERROR'))) return;
    } else {
      this.log.debug('cancelled');
    }
    await this.refreshTokens();
  }

  async deleteWebhook(webhookId: string): Promise<void> {
    const user = this.auth.user();
    const webhook = this.webhooks().find((candidate) => candidate._id === webhookId);
    if (!user || !webhook) return;
    if (await this.confirmDeletion('webhook', webhook.name)) {
      this.log.debug('deleting webhook');
      if (!(await this.request(this.api.deleteWebhook(user._id, webhookId), 'ACCOUNT-SNACKBAR-WEBHOOK_DELETE_ERROR'))) return;
    } else {
      this.log.debug('cancelled');
    }
    await this.refreshWebhooks();
  }

  async enableWebhook(webhookId: string): Promise<void> {
    const user = this.auth.user();
    if (!user) return;
    if (await this.request(this.api.enableWebhook(user._id, webhookId), 'ACCOUNT-SNACKBAR-WEBHOOK_ENABLE_ERROR')) await this.refreshWebhooks();
  }

  showLogs(webhookId: string): void {
    const user = this.auth.user();
    if (!user) return;
    const data: WebhookLogData = { userId: user._id, webhookId };
    this.dialog.open(ShowWebhookErrorsDialogComponent, { ...DIALOG_CLASSES, data, width: '80vw', maxWidth: '80vw' });
  }

  private async confirmDeletion(kind: keyof typeof DELETE_KEYS, name: string): Promise<boolean> {
    const [headline, message, mainButtonLabel] = DELETE_KEYS[kind];
    const data: ConfirmationDialogData = { headline, headlineParams: { name }, message, mainButtonLabel, cancelButtonLabel: 'COMMON-BTN-CANCEL' };
    return (await firstValueFrom(this.dialog.open(ConfirmationDialogComponent, { ...DIALOG_CLASSES, data }).afterClosed())) === true;
  }

  /**
   * Runs one change on the backend; a failure is shown with its reason and answers false, so the
   * list stays as it was shown, which is what the backend still holds.
   */
  private async request(call: Observable<unknown>, errorKey: string): Promise<boolean> {
    try {
      await firstValueFrom(call);
      return true;
    } catch (error) {
      this.snackbar.errToast(errorKey, errorMessageOf(error));
      return false;
    }
  }

  private async refreshTokens(): Promise<void> {
    const user = this.auth.user();
    this.apiTokens.set(user ? await firstValueFrom(this.api.listApiTokens(user._id)) : []);
  }

  private async refreshWebhooks(): Promise<void> {
    const user = this.auth.user();
    this.webhooks.set(user ? await firstValueFrom(this.api.listWebhooks(user._id)) : []);
  }
}
