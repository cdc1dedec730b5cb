import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';

import { handleButtonClick } from './button-click';
import { IconComponent } from './icon.component';

export type IconButtonSize = 'large' | 'medium' | 'small';

/** A round button holding one icon. */
@Component({
  selector: 'pel-icon-button',
  imports: [IconComponent],
  template: `
    <button
      type="button"
      [class]="'pel-icon-button ' + size()"
      [disabled]="disabled()"
      [attr.tabindex]="tabindex() ?? null"
      (click)="onClick($event)"
    >
      <pel-icon [icon]="icon()" />
    </button>
  `,
  styles: `
    :host { display: inline-block; }
    button {
      display: inline-flex; align-items: center; justify-content: center;
      border: none; border-radius: 50%; padding: 0; background: transparent; color: inherit; cursor: pointer;
      &:hover { background: rgb(0 0 0 / 4%); }
      &:active { background: rgb(0 0 0 / 8%); }
      &:disabled { opacity: 0.5; cursor: default; background: transparent; }
    }
    .large { width: 48px; height: 48px; pel-icon { font-size: 24px; } }
    .medium { width: 32px; height: 32px; pel-icon { font-size: 24px; } }
    .small { width: 32px; height: 32px; pel-icon { font-size: 18px; } }
    :host(.open) button { color: var(--mat-sys-secondary); background: color-mix(in srgb, var(--mat-sys-secondary) 12%, transparent); }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class IconButtonComponent {
  readonly icon = input.required<string>();
  readonly size = input<IconButtonSize>('large');
  readonly disabled = input(false);
  readonly tabindex = input<number>();

  readonly click = output<MouseEvent>();

  protected onClick(event: MouseEvent): void {
    handleButtonClick(event, this.disabled(), (value) => this.click.emit(value), event);
  }
}
