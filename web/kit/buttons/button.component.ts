import { ChangeDetectionStrategy, Component, computed, ElementRef, input, output, viewChild } from '@angular/core';
import { MatButton } from '@angular/material/button';
import { TranslatePipe } from '@ngx-translate/core';

import { handleButtonClick } from './button-click';
import { buttonClasses, type ButtonAppearance, type ButtonColor, type ButtonSize } from './button-style';
import { IconComponent } from './icon.component';

/** The kit's text button: optional icon, translated label. */
@Component({
  selector: 'pel-button',
  imports: [MatButton, IconComponent, TranslatePipe],
  template: `
    <button
      #button
      mat-button
      [type]="type()"
      [disabled]="disabled()"
      [attr.tabindex]="tabindex() ?? null"
      [class]="classes()"
      (click)="onClick($event)"
    >
      <span class="content">
        @if (icon(); as icon) {
          <pel-icon [icon]="icon" />
        }
        @if (label()) {
          <span>{{ label() | translate }}</span>
        }
      </span>
    </button>
  `,
  styleUrl: './button.scss',
  host: { '[class.disabled]': 'disabled()' },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class ButtonComponent {
  readonly type = input<'button' | 'submit' | 'reset'>('button');
  readonly disabled = input(false);
  readonly label = input('');
  readonly icon = input<string>();
  readonly color = input<ButtonColor>('secondary');
  readonly size = input<ButtonSize>('medium');
  readonly appearance = input<ButtonAppearance>('secondary');
  readonly tabindex = input<number>();

  readonly click = output<MouseEvent>();

  protected readonly classes = computed(() => buttonClasses(this.appearance(), this.color(), this.size()));
  // The element carries Material's button component: without `read` the query would answer that component.
  private readonly button = viewChild.required('button', { read: ElementRef<HTMLButtonElement> });

  focus(): void {
    this.button().nativeElement.focus();
  }

  protected onClick(event: MouseEvent): void {
    handleButtonClick(event, this.disabled(), (value) => this.click.emit(value), event);
  }
}
