import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../buttons/button.component';
import type { ButtonColor } from '../buttons/button-style';
import { DropdownButtonComponent } from '../buttons/dropdown-button.component';
import type { DropdownItem } from '../buttons/dropdown-item';
import { IconComponent } from '../buttons/icon.component';

/** A notice banner placed inside a page (not a toast), with up to two kinds of action. */
@Component({
  selector: 'pel-snack-bar',
  imports: [IconComponent, ButtonComponent, DropdownButtonComponent, TranslatePipe],
  template: `
    <div [class]="'pel-snack-bar ' + color()">
      @if (icon(); as icon) {
        <pel-icon class="icon" [icon]="icon" />
      }
      @if (headline(); as headline) {
        <div class="headline">{{ headline | translate: headlineTranslationData() }}</div>
      }
      @if (message(); as message) {
        <div class="message">{{ message | translate }}</div>
      }
      @if (secondaryAction() || primaryAction() || primaryActions()) {
        <div class="actions">
          @if (secondaryAction(); as label) {
            <pel-button class="muted" appearance="secondary" color="text" [label]="label" (click)="secondaryActionClick.emit()" />
          }
          @if (primaryActions(); as items) {
            <pel-dropdown-button appearance="primary" [color]="color()" [items]="items" (buttonClicked)="primaryActionClick.emit($event)" />
          } @else if (primaryAction(); as label) {
            <pel-button appearance="primary" [color]="color()" [label]="label" (click)="primaryActionClick.emit(undefined)" />
          }
        </div>
      }
    </div>
  `,
  styles: `
    .pel-snack-bar { display: flex; align-items: center; flex-wrap: wrap; gap: 16px; padding: 12px 16px;
      border-radius: 8px; background: var(--mat-sys-inverse-surface); color: var(--mat-sys-inverse-on-surface); }
    .primary { color: var(--mat-sys-primary); }
    .secondary { color: var(--mat-sys-inverse-primary); }
    .icon { font-size: 22px; }
    .headline { min-width: 250px; flex: 1; }
    .actions { display: flex; gap: 8px; }
    .muted { opacity: 0.7; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class SnackBarComponent<T = unknown> {
  readonly icon = input<string>();
  readonly headline = input<string>();
  readonly headlineTranslationData = input<Record<string, unknown>>({});
  readonly message = input<string>();
  readonly primaryAction = input<string>();
  readonly primaryActions = input<DropdownItem<T>[]>();
  readonly secondaryAction = input<string>();
  readonly color = input<ButtonColor>('secondary');

  readonly primaryActionClick = output<T | undefined>();
  readonly secondaryActionClick = output<void>();
}
