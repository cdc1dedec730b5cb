import { CdkTextareaAutosize } from '@angular/cdk/text-field';
import { ChangeDetectionStrategy, Component, type DoCheck, input, output } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatError, MatFormField, MatLabel } from '@angular/material/form-field';
import { MatInput } from '@angular/material/input';
import { TranslatePipe } from '@ngx-translate/core';

import { invalidAndDirty } from './form-errors';
import { HostFormControl } from './host-form-control';

/** A growing multi-line text input bound to the host's form control. */
@Component({
  selector: 'pel-textarea',
  imports: [ReactiveFormsModule, MatFormField, MatLabel, MatInput, MatError, CdkTextareaAutosize, TranslatePipe],
  template: `
    <mat-form-field appearance="fill" [class]="class()">
      @if (label()) {
        <mat-label>{{ label() | translate }}</mat-label>
      }
      <textarea
        matInput
        cdkTextareaAutosize
        [cdkAutosizeMinRows]="minRows()"
        [cdkAutosizeMaxRows]="maxRows()"
        [formControl]="form.control"
        [errorStateMatcher]="errorState"
        [placeholder]="placeholder() ? (placeholder() | translate) : ''"
        [readonly]="readonly() === 'true'"
        (focus)="focus.emit($event)"
        (blur)="blur.emit($event)"
      ></textarea>
      <mat-error>{{ form.errorMessage() }}</mat-error>
    </mat-form-field>
  `,
  styleUrl: './form-field.scss',
  changeDetection: ChangeDetectionStrategy.Default,
})
export class TextareaComponent implements DoCheck {
  readonly label = input<string>();
  readonly class = input('wide');
  readonly placeholder = input('');
  readonly errorMessages = input<unknown>();
  readonly minRows = input(1);
  readonly maxRows = input(5);
  /** Only the text "true" makes the field read-only (a boolean true does not). */
  readonly readonly = input<unknown>('false');

  readonly focus = output<FocusEvent>();
  readonly blur = output<FocusEvent>();

  protected readonly form = new HostFormControl();
  protected readonly errorState = invalidAndDirty;

  ngDoCheck(): void {
    this.form.check();
  }
}
