import { ChangeDetectionStrategy, Component, type DoCheck, input, output } from '@angular/core';
import { ReactiveFormsModule } from '@angular/forms';
import { MatError, MatFormField, MatLabel, MatPrefix, MatSuffix } from '@angular/material/form-field';
import { MatInput } from '@angular/material/input';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent } from '../buttons/icon-button.component';
import { invalidAndDirty } from './form-errors';
import { HostFormControl } from './host-form-control';
import { SafariAutocompleteFixPipe } from './safari-autocomplete-fix.pipe';

export type TextFieldSize = 'large' | 'medium' | 'small';

/** A single-line text input bound to the host's form control. */
@Component({
  selector: 'pel-text-field',
  imports: [
    ReactiveFormsModule,
    MatFormField,
    MatLabel,
    MatInput,
    MatError,
    MatPrefix,
    MatSuffix,
    IconButtonComponent,
    TranslatePipe,
    SafariAutocompleteFixPipe,
  ],
  template: `
    <mat-form-field subscriptSizing="dynamic" [class]="class() + ' ' + size()">
      @if (label()) {
        <mat-label>{{ label() | translate | safariAutocompleteFix }}</mat-label>
      }
      @if (prefixIcon(); as icon) {
        <pel-icon-button matPrefix size="medium" [icon]="icon" (click)="prefixIconClick.emit($event)" />
      }
      <input
        matInput
        [formControl]="form.control"
        [errorStateMatcher]="errorState"
        [type]="type()"
        [placeholder]="placeholder() | safariAutocompleteFix"
        [attr.autocomplete]="autocomplete() ?? null"
        [attr.maxlength]="maxlength() ?? null"
        [attr.tabindex]="tabIndex() ?? null"
        (focus)="focus.emit($event)"
        (blur)="blur.emit($event)"
      />
      @if (suffixIcon(); as icon) {
        <pel-icon-button matSuffix size="medium" [icon]="icon" (click)="suffixIconClick.emit($event)" />
      }
      <mat-error>{{ form.errorMessage() }}</mat-error>
    </mat-form-field>
  `,
  styleUrl: './form-field.scss',
  changeDetection: ChangeDetectionStrategy.Default,
})
export class TextFieldComponent implements DoCheck {
  readonly label = input<string>();
  readonly class = input('wide');
  readonly type = input('text');
  readonly placeholder = input('');
  readonly errorMessages = input<unknown>();
  readonly autocomplete = input<string>();
  readonly maxlength = input<number>();
  readonly size = input<TextFieldSize>('large');
  readonly prefixIcon = input<string>();
  readonly suffixIcon = input<string>();
  readonly autofocus = input<unknown>();
  readonly tabIndex = input<number>();

  readonly suffixIconClick = output<MouseEvent>();
  readonly prefixIconClick = output<MouseEvent>();
  readonly focus = output<FocusEvent>();
  readonly blur = output<FocusEvent>();

  protected readonly form = new HostFormControl(true);
  protected readonly errorState = invalidAndDirty;

  ngDoCheck(): void {
    this.form.check();
  }
}
