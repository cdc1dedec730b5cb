import { ChangeDetectionStrategy, Component, input, linkedSignal, output } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

/** One button of a button bar; `name` is a translation key and identifies the value. */
export interface ButtonBarValue {
  name: string;
}

/** The selected index: that of the first value named like `selected`, else the first value. */
export function selectedIndex(values: readonly ButtonBarValue[] | undefined, selected: ButtonBarValue | undefined): number {
  if (!values?.length) return -1;
  if (!selected) return 0;
  return values.findIndex((value) => value.name === selected.name);
}

/** A pill of buttons of which one is active. */
@Component({
  selector: 'pel-button-bar',
  imports: [TranslatePipe],
  template: `
    @for (value of values() ?? []; track $index) {
      <button type="button" [class.active]="$index === selectedIndex()" (click)="select($event, $index, value)">
        {{ value.name | translate }}
      </button>
    }
  `,
  styles: `
    :host { display: inline-flex; border-radius: 20px; overflow: hidden; border: 1px solid var(--mat-sys-outline-variant); }
    button {
      border: none; background: transparent; color: inherit; cursor: pointer; padding: 6px 16px;
      text-transform: uppercase; font-weight: 700; font-size: 14px;
    }
    button.active { background: var(--mat-sys-primary); color: var(--mat-sys-on-primary); }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class ButtonBarComponent<T extends ButtonBarValue = ButtonBarValue> {
  readonly values = input<T[]>();
  readonly selected = input<T>();

  readonly selectedChange = output<T>();

  protected readonly selectedIndex = linkedSignal(() => selectedIndex(this.values(), this.selected()));

  protected select(event: Event, index: number, value: T): void {
    event.preventDefault();
    event.stopPropagation();
    this.selectedIndex.set(index);
    this.selectedChange.emit(value);
  }
}
