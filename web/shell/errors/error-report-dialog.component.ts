import { ChangeDetectionStrategy, Component, inject, signal } from '@angular/core';
import { takeUntilDestroyed } from '@angular/core/rxjs-interop';
import { FormControl, FormGroup, ReactiveFormsModule, Validators } from '@angular/forms';
import { MatIconButton } from '@angular/material/button';
import { MatDialogModule, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { distinctUntilChanged } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons';
import { AccordionComponent } from '../../kit/dialogs';
import { CheckboxComponent, TextareaComponent } from '../../kit/forms';

import { Logger } from '../logging';
import { SnackbarService } from '../toasts';
import { logPreview, outcomeText, type CollectedReport, type ErrorReportOutcome, type LogPreview } from './error-report-outcome';
import { ErrorReportService, SUPPORT_EMAIL } from './error-report.service';
import { ErrorReportTooLargeError } from './report-archive';

type PreviewState =
  | { status: 'idle' | 'loading' | 'error' }
  | { status: 'ready'; environment: string; logs: LogPreview; tournament?: { name: string; count: number } };

export const MIN_DESCRIPTION_LENGTH = 10;

/** Asks what went wrong, shows what will be sent, and sends it. */
@Component({
  selector: 'app-error-report-dialog',
  imports: [
    ReactiveFormsModule,
    MatDialogModule,
    MatIconButton,
    AccordionComponent,
    ButtonComponent,
    CheckboxComponent,
    TextareaComponent,
    TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './error-report-dialog.component.html',
  styleUrl: './error-report-dialog.component.scss',
})
export class ErrorReportDialogComponent {
  private readonly log = Logger.get('ErrorReportService');
  private readonly reports = inject(ErrorReportService);
  private readonly snackbar = inject(SnackbarService);
  private readonly dialogRef = inject<MatDialogRef<ErrorReportDialogComponent, ErrorReportOutcome>>(MatDialogRef);

  readonly email = inject(SUPPORT_EMAIL);
  readonly loggedIn = this.reports.isLoggedIn();
  readonly tournamentOpen = this.reports.currentTournamentId() !== undefined;
  readonly form = new FormGroup({
    description: new FormControl('', {
      nonNullable: true,
      validators: [Validators.required, Validators.minLength(MIN_DESCRIPTION_LENGTH)],
    }),
    includeTournament: new FormControl(true, { nonNullable: true }),
  });

  readonly sending = signal(false);
  readonly outcome = signal<ErrorReportOutcome | undefined>(undefined);
  readonly preview = signal<PreviewState>({ status: 'idle' });
  private detailsOpen = false;

  constructor() {
    this.form.controls.includeTournament.valueChanges
      .pipe(distinctUntilChanged(), takeUntilDestroyed())
      .subscribe(() => this.onIncludeTournamentChanged());
  }

  outcomeText(outcome: ErrorReportOutcome) {
    return outcomeText(outcome, this.email);
  }

  onDetailsOpened(): void {
    this.detailsOpen = true;
    if (this.preview().status === 'idle') void this.loadPreview();
  }

  onDetailsClosed(): void {
    this.detailsOpen = false;
  }

  onIncludeTournamentChanged(): void {
    if (this.detailsOpen) void this.loadPreview();
  }

  async send(): Promise<void> {
    const description = this.form.controls.description;
    description.markAsTouched();
    description.markAsDirty();
    if (description.invalid || this.sending()) return;
    this.sending.set(true);
    this.form.disable();
    try {
      this.outcome.set(await this.reports.submit(description.value.trim(), this.includesTournament()));
    } catch (error) {
      this.log.error('submit() failed', error instanceof Error ? error.message : error);
      const key = error instanceof ErrorReportTooLargeError ? 'ERROR_REPORT-ERROR-TOO_LARGE' : 'ERROR_REPORT-ERROR-UPLOAD_FAILED';
      this.snackbar.errToast(key);
      this.form.enable();
    } finally {
      this.sending.set(false);
    }
  }

  close(): void {
    this.dialogRef.close(this.outcome());
  }

  private includesTournament(): boolean {
    return this.tournamentOpen && this.form.controls.includeTournament.value;
  }

  private async loadPreview(): Promise<void> {
    this.preview.set({ status: 'loading' });
    try {
      this.preview.set(this.previewOf(await this.reports.collect(this.includesTournament())));
    } catch (error) {
      this.log.error('loadPreview() failed', error instanceof Error ? error.message : error);
      this.preview.set({ status: 'error' });
    }
  }

  private previewOf({ environment, logsText, tournamentDump }: CollectedReport): PreviewState {
    return {
      status: 'ready',
      environment: JSON.stringify(environment, null, 2),
      logs: logPreview(logsText),
      ...(tournamentDump && { tournament: { name: tournamentDump.name, count: tournamentDump.transactions.length } }),
    };
  }
}
