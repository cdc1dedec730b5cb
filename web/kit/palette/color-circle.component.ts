import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import type { PaletteColor } from './palette-color';

/** A round colour swatch on a button of its host: `<button pelColorCircle [color]="…">`. */
@Component({
  selector: 'button[pelColorCircle]',
  template: '<ng-content />',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '[class]': 'hostClasses()' },
  styles: `
    :host {
      width: 20px;
      height: 20px;
      min-width: 20px;
      padding: 0;
      border: 1px solid var(--foreground-fg-lines-darker);
      border-radius: 50%;
      cursor: pointer;
      color: transparent;
    }
  `,
})
export class ColorCircleComponent {
  readonly color = input.required<PaletteColor>();
  protected readonly hostClasses = computed(() => `pel-color-circle bg-modi-${this.color()}`);
}
