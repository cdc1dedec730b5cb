import { ChangeDetectionStrategy, Component, DestroyRef, inject, signal } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { FormBuilder, ReactiveFormsModule, Validators } from '@angular/forms';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';
import { map, merge, type Subscription } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { AutocompleteComponent } from '../../kit/forms/autocomplete.component';
import { FormAreaComponent } from '../../kit/forms/form-area.component';
import { TextFieldComponent } from '../../kit/forms/text-field.component';
import { TextareaComponent } from '../../kit/forms/textarea.component';
import { HeaderActionsComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { Logger } from '../../shell/logging';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import { entryDisplayName } from '../../store/records/entry-functions';
import { ResultPageService } from '../../sync/account';
import { TournamentOverflowMenuComponent } from '../tournament/tournament-overflow-menu.component';
import { injectTournaments } from '../workspace-engine';
import { MessagesBackendService } from './messages-backend.service';
import { ALL_RECIPIENTS, playerIdsOf, recipientOptions, stageOfEntry } from './recipients';

const DEFAULT_TITLE = 'TOURNAMENT-FORM_DEFAULT-MESSAGE_TITLE';

/** Sends a short message to one entry or to every player of a public tournament. */
@Component({
  selector: 'app-messages',
  imports: [
    AutocompleteComponent, ButtonComponent, FormAreaComponent, HeaderActionsComponent, HeaderComponent, ReactiveFormsModule, TextareaComponent,
    TextFieldComponent, TournamentOverflowMenuComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <pel-header headline="TOURNAMENT-HEADER-MESSAGES">
      <pel-header-actions><app-tournament-overflow-menu /></pel-header-actions>
      <form class="message-form" [formGroup]="form" (ngSubmit)="sendMessage()">
      <pel-form-area headline="TOURNAMENT-FORM_HEADLINE-SEND_MESSAGE">
        <pel-autocomplete class="recipient wide" label="TOURNAMENT-FORM_SELECT_LABEL-RECIPIENT" [options]="recipients" formControlName="recipient" />
        <pel-text-field class="title wide" label="TOURNAMENT-FORM_INPUT-SUBJECT" formControlName="title" />
        <pel-textarea class="message wide" label="TOURNAMENT-FORM_TEXTAREA-MESSAGE" [minRows]="8" [maxRows]="16" formControlName="message" />
      </pel-form-area>
      <div class="actions">
        <pel-button class="send" type="submit" color="primary" appearance="primary" label="TOURNAMENT-BUTTON-SEND_MESSAGE" [disabled]="sending() || invalid()" />
      </div>
    </form>
    </pel-header>
  `,
  styles: `
    :host { display: block; }
    .message-form { max-width: 600px; margin: 48px auto 0; display: flex; flex-direction: column; gap: 16px; }
    .actions { display: flex; justify-content: flex-end; }
  `,
})
export class MessagesComponent {
  private readonly tournaments = injectTournaments();
  private readonly backend = inject(MessagesBackendService);
  private readonly resultPage = inject(ResultPageService);
  private readonly snackbar = inject(SnackbarService);
  private readonly translate = inject(TranslateService);
  private readonly log = Logger.get('MessagesComponent');
  private request?: Subscription;
  /** The default title in the language shown now. */
  private defaultTitle = this.translate.instant(DEFAULT_TITLE) as string;

  readonly form = inject(FormBuilder).nonNullable.group({
    recipient: ['', Validators.required],
    title: [this.defaultTitle, [Validators.required, Validators.minLength(3), Validators.maxLength(50)]],
    message: ['', [Validators.required, Validators.minLength(10), Validators.maxLength(200)]],
  });
  readonly sending = signal(false);
  readonly invalid = toSignal(this.form.statusChanges.pipe(map((status) => status !== 'VALID')), { initialValue: this.form.invalid });

  /** Taken once when the page opens. */
  readonly recipients = recipientOptions(
    this.tournaments.reader
      .simpleEntriesByTournament(this.tournaments.tournamentId())
      .map(({ _id }) => ({ _id, name: entryDisplayName(this.tournaments.reader.entryById(_id), this.tournaments.reader) })),
    this.translate.instant('TOURNAMENT-SELECT_OPTION-ALL_RECIPIENTS'),
    this.translate.getCurrentLang() ?? undefined,
  );

  constructor() {
    // Leaving the page drops a request still under way, and with it its toast.
    inject(DestroyRef).onDestroy(() => this.request?.unsubscribe());
    merge(this.translate.onLangChange, this.translate.onTranslationChange)
      .pipe(takeUntilDestroyed())
      .subscribe(() => this.followLanguage());
  }

  /** An untouched default title takes the new language; a title the organiser wrote stays. */
  private followLanguage(): void {
    const title = this.form.controls.title;
    const untouched = title.value === this.defaultTitle;
    this.defaultTitle = this.translate.instant(DEFAULT_TITLE) as string;
    if (untouched) title.setValue(this.defaultTitle);
  }

  sendMessage(): void {
    const { recipient, title, message } = this.form.getRawValue();
    this.log.info(`sendMessage(${recipient})`);
    if (this.form.invalid || !recipient || this.sending()) return;
    this.sending.set(true);
    const tournamentId = this.tournaments.tournamentId();
    const slug = this.resultPage.slug();
    if (!slug) return this.stop('TOURNAMENT-SNACKBAR-NO_LIVE_PAGE_DATA');
    const reader = this.tournaments.reader;
    let request;
    if (recipient === ALL_RECIPIENTS) {
      const stageId = reader.runningStagesByTournament(tournamentId)[0]?._id ?? '';
      request = this.backend.sendMessageToAll(slug, tournamentId, stageId, title, message);
    } else {
      const entry = reader.entryById(recipient);
      const stageId = stageOfEntry(reader, tournamentId, entry._id);
      if (!stageId) return this.stop('TOURNAMENT-SNACKBAR-NO_STAGE_FOR_ENTRY');
      request = this.backend.sendMessageToEntry(slug, tournamentId, stageId, playerIdsOf(entry), title, message);
    }
    this.request = request.subscribe({
      next: () => {
        this.sending.set(false);
        this.form.reset({ title: this.defaultTitle });
        this.snackbar.toast('TOURNAMENT-SNACKBAR-MESSAGE_SENT');
      },
      error: (error: unknown) => {
        this.sending.set(false);
        console.error(error);
        this.snackbar.errToast('TOURNAMENT-SNACKBAR-MESSAGE_SEND_ERROR', errorText(error));
      },
    });
  }

  private stop(errorKey: string): void {
    this.sending.set(false);
    this.snackbar.errToast(errorKey);
  }
}

function errorText(error: unknown): string {
  if (error && typeof error === 'object' && 'message' in error) return String((error as { message: unknown }).message);
  return String(error);
}
