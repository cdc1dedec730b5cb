import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { MatIconModule } from '@angular/material/icon';

import type { SwitcherItem } from './switcher-item';

/** Segmented icon buttons; keeps no value of its own, the parent feeds the new value back. */
@Component({
  selector: 'pel-view-switcher',
  imports: [MatIconModule],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div role="group" class="pel-view-switcher">
      @for (item of items(); track $index) {
        <button
          type="button"
          class="segment"
          [class.active]="item.value === value()"
          [attr.aria-pressed]="item.value === value()"
          (click)="select(item.value)"
        >
          <mat-icon>{{ item.icon }}</mat-icon>
        </button>
      }
    </div>
  `,
  styles: `
    .pel-view-switcher { display: inline-flex; border: 1px solid var(--line-color); border-radius: 8px; overflow: hidden; }
    .segment { display: flex; align-items: center; padding: 4px 8px; border: none; background: transparent; color: var(--muted-foreground); cursor: pointer; }
    .segment.active { color: var(--text-color); background: var(--muted-background); }
  `,
})
export class ViewSwitcherComponent<T = unknown> {
  readonly items = input.required<SwitcherItem<T>[]>();
  readonly value = input.required<T>();
  readonly valueChange = output<T>();

  select(value: T): void {
    if (value !== this.value()) this.valueChange.emit(value);
  }
}
