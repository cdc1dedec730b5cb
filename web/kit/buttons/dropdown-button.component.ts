import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { MatButton } from '@angular/material/button';
import { MatMenu, MatMenuContent, MatMenuItem, MatMenuTrigger } from '@angular/material/menu';
import { TranslatePipe } from '@ngx-translate/core';

import { handleButtonClick } from './button-click';
import { buttonClasses, type ButtonAppearance, type ButtonColor, type ButtonSize } from './button-style';
import { DropdownMenuWidth } from './dropdown-menu';
import type { DropdownItem } from './dropdown-item';
import { IconComponent } from './icon.component';

/** A split button: the first item is the main action, the others sit in a menu behind the arrow. */
@Component({
  selector: 'pel-dropdown-button',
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
        @if (main().icon; as icon) {
          <pel-icon [icon]="icon" />
        }
        <span>{{ main().label | translate: main().labelParams }}</span>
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
          @for (item of rest(); track $index) {
            <button mat-menu-item type="button" (click)="buttonClicked.emit(item.value)">
              @if (item.icon; as icon) {
                <pel-icon [icon]="icon" />
              }
              <span>{{ item.label | translate: item.labelParams }}</span>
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
export class DropdownButtonComponent<T = unknown> {
  readonly disabled = input(false);
  readonly color = input<ButtonColor>('secondary');
  readonly size = input<ButtonSize>('medium');
  readonly appearance = input<ButtonAppearance>('secondary');
  readonly tabindex = input<number>();
  readonly items = input.required<DropdownItem<T>[]>();

  readonly buttonClicked = output<T>();

  protected readonly menuWidth = new DropdownMenuWidth();
  protected readonly classes = computed(() => buttonClasses(this.appearance(), this.color(), this.size()));
  protected readonly main = computed(() => this.items()[0]!);
  protected readonly rest = computed(() => this.items().slice(1));

  protected onMainClick(event: MouseEvent): void {
    handleButtonClick(event, this.disabled(), (value) => this.buttonClicked.emit(value), this.main().value);
  }
}
