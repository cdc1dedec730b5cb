import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { MatButton } from '@angular/material/button';
import { MatMenu, MatMenuContent, MatMenuItem, MatMenuTrigger } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';

import { handleButtonClick } from './button-click';
import { buttonClasses, type ButtonAppearance, type ButtonColor, type ButtonSize } from './button-style';
import { DropdownMenuWidth } from './dropdown-menu';
import { IconComponent } from './icon.component';

/** The integers from `min` to `max` inclusive. */
export function numberRange(min: number, max: number): number[] {
  const values: number[] = [];
  for (let value = min; value <= max; value++) values.push(value);
  return values;
}

/** A split button over a range of numbers: the main button takes `min`, the menu any other. */
@Component({
  selector: 'pel-number-dropdown-button',
  imports: [MatButton, MatMenu, MatMenuContent, MatMenuItem, MatMenuTrigger, IconComponent, TranslatePipe],
  template: `
    <button
      mat-button
      type="button"
      [class]="classes() + ' main'"
      [disabled]="disabled()"
      [attr.tabindex]="tabindex() ?? null"
      (click)="onMainClick($event)"
    >
      <span class="content">
        @if (icon(); as icon) {
          <pel-icon [icon]="icon" />
        }
        @if (label()) {
          <span>{{ label() | translate: { value: min() } }}</span>
        }
      </span>
    </button>
    <button
      mat-button
      type="button"
      [class]="classes() + ' arrow'"
      tabindex="-1"
      [disabled]="disabled()"
      [matMenuTriggerFor]="menu"
      (click)="$event.stopPropagation()"
      (menuOpened)="menuWidth.measure()"
    >
      <pel-icon icon="arrow_drop_down" />
    </button>
    <mat-menu #menu="matMenu" xPosition="before" class="pel-dropdown-button-menu">
      <ng-template matMenuContent>
        <div [style.width.px]="menuWidth.width()">
          @for (value of values(); track value) {
            <button mat-menu-item type="button" (click)="click.emit(value)">
              @if (icon(); as icon) {
                <pel-icon [icon]="icon" />
              }
              @if (optionLabel(); as optionLabel) {
                <span>{{ optionLabel | translate: { value } }}</span>
              } @else {
                <span>{{ value }}</span>
              }
            </button>
          }
        </div>
      </ng-template>
    </mat-menu>
  `,
  styleUrl: './button.scss',
  styles: `
    :host { display: inline-flex; }
    .main { border-top-right-radius: 0; border-bottom-right-radius: 0; }
    .arrow { border-top-left-radius: 0; border-bottom-left-radius: 0; min-width: 0; padding: 0 4px; margin-left: -1px; }
  `,
  host: { '[class.disabled]': 'disabled()' },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class NumberDropdownButtonComponent {
  readonly disabled = input(false);
  readonly label = input('');
  readonly icon = input<string>();
  readonly color = input<ButtonColor>('secondary');
  readonly size = input<ButtonSize>('medium');
  readonly appearance = input<ButtonAppearance>('secondary');
  readonly tabindex = input<number>();
  readonly optionLabel = input<string>();
  readonly min = input(1);
  readonly max = input(10);

  // Named like the DOM event, so the arrow keeps its native click from reaching the host.
  readonly click = output<number>();

  protected readonly menuWidth = new DropdownMenuWidth();
  protected readonly classes = computed(() => buttonClasses(this.appearance(), this.color(), this.size()));
  protected readonly values = computed(() => numberRange(this.min(), this.max()));

  protected onMainClick(event: MouseEvent): void {
    handleButtonClick(event, this.disabled(), (value) => this.click.emit(value), this.min());
  }
}
