import { ChangeDetectionStrategy, Component, effect, forwardRef, input, linkedSignal, output, untracked } from '@angular/core';
import { NG_VALUE_ACCESSOR, type ControlValueAccessor } from '@angular/forms';
import { MatIconModule } from '@angular/material/icon';

import type { SwitcherItem } from './switcher-item';

/** Icon switcher; as a form control it hands every chosen value to both the change and the touch callback. */
@Component({
  selector: 'pel-switcher',
  imports: [MatIconModule],
  changeDetection: ChangeDetectionStrategy.OnPush,
  providers: [{ provide: NG_VALUE_ACCESSOR, useExisting: forwardRef(() => SwitcherComponent), multi: true }],
  template: `
    <div class="pel-switcher" [class]="size()">
      @for (item of items(); track $index) {
        <mat-icon class="pel-switcher-item" [class.active]="item.value === value()" (click)="select(item.value)">{{ item.icon }}</mat-icon>
      }
    </div>
  `,
  styles: `
    .pel-switcher { display: inline-flex; gap: 4px; padding: 2px; border-radius: 8px; background: var(--muted-background); }
    .pel-switcher-item { cursor: pointer; border-radius: 6px; color: var(--muted-foreground); }
    .pel-switcher-item.active { color: var(--text-color); background: var(--card-background); }
    .small .pel-switcher-item { font-size: 18px; width: 24px; height: 24px; line-height: 24px; text-align: center; }
  `,
})
export class SwitcherComponent<T = unknown> implements ControlValueAccessor {
  readonly items = input<SwitcherItem<T>[]>();
  readonly valueInput = input<T | undefined>(undefined, { alias: 'value' });
  readonly valueChange = output<T>();
  /** The shown value: the input's, until a click or the form sets another. */
  readonly value = linkedSignal(() => this.valueInput());
  readonly size = input('small');

  private onChange: (value: T) => void = () => {};
  private onTouched: (value: T) => void = () => {};

  constructor() {
    // A value that names none of the items gives way to the first item.
    effect(() => {
      const items = this.items();
      const value = this.value();
      if (!items?.length || items.some((item) => item.value === value)) return;
      untracked(() => this.emit(items[0]!.value));
    });
  }

  select(value: T): void {
    this.emit(value);
  }

  private emit(value: T): void {
    this.value.set(value);
    this.valueChange.emit(value);
    this.onChange(value);
    this.onTouched(value);
  }

  writeValue(value: T): void {
    this.value.set(value);
  }

  registerOnChange(fn: (value: T) => void): void {
    this.onChange = fn;
  }

  registerOnTouched(fn: (value: T) => void): void {
    this.onTouched = fn;
  }
}
