import {
  afterNextRender,
  ChangeDetectionStrategy,
  Component,
  contentChildren,
  DestroyRef,
  effect,
  forwardRef,
  inject,
  Injector,
  input,
  output,
  signal,
  untracked,
} from '@angular/core';
import { type ControlValueAccessor, NG_VALUE_ACCESSOR } from '@angular/forms';

import { DecisionSelectItemComponent } from './decision-select-item.component';

/** A choice among cards (`pel-decision-select-item`); usable with `value` or as a form control. */
@Component({
  selector: 'pel-decision-select',
  template: '<ng-content />',
  styles: `
    :host { display: flex; flex-wrap: wrap; gap: 16px; }
    :host(.disabled) { opacity: 0.5; pointer-events: none; }
  `,
  host: { '[class.disabled]': 'disabled()' },
  providers: [{ provide: NG_VALUE_ACCESSOR, useExisting: forwardRef(() => DecisionSelectComponent), multi: true }],
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class DecisionSelectComponent<T = unknown> implements ControlValueAccessor {
  readonly value = input<T>();
  readonly valueChange = output<T>();

  protected readonly disabled = signal(false);
  private readonly items = contentChildren(DecisionSelectItemComponent<T>);
  private readonly current = signal<T | undefined>(undefined);
  private readonly handled = new WeakSet<DecisionSelectItemComponent<T>>();
  private onChange: (value: T) => void = () => {};
  private onTouched: () => void = () => {};
  private touched = false;
  // Items get their inputs only with the first render; a value written earlier waits for it.
  private rendered = false;

  constructor() {
    const injector = inject(Injector);
    const destroyRef = inject(DestroyRef);
    effect(() => {
      const value = this.value();
      if (value !== undefined) untracked(() => this.select(value, false));
    });
    afterNextRender(() => {
      this.rendered = true;
      effect(
        () => {
          for (const item of this.items()) {
            if (this.handled.has(item)) continue;
            this.handled.add(item);
            const subscription = item.onSelected.subscribe((value) => this.select(value, true));
            destroyRef.onDestroy(() => subscription.unsubscribe());
          }
          // Items added later take the current choice.
          untracked(() => this.markSelected());
        },
        { injector },
      );
    });
  }

  writeValue(value: T): void {
    this.select(value, false);
  }

  registerOnChange(onChange: (value: T) => void): void {
    this.onChange = onChange;
  }

  registerOnTouched(onTouched: () => void): void {
    this.onTouched = onTouched;
  }

  setDisabledState(disabled: boolean): void {
    this.disabled.set(disabled);
  }

  private select(value: T, byClick: boolean): void {
    if (this.disabled()) return;
    this.current.set(value);
    this.markSelected();
    if (!byClick) return;
    this.valueChange.emit(value);
    this.onChange(value);
    if (!this.touched) {
      this.touched = true;
      this.onTouched();
    }
  }

  private markSelected(): void {
    if (!this.rendered) return;
    const value = this.current();
    for (const item of this.items()) item.selected.set(value !== undefined && item.value() === value);
  }
}
