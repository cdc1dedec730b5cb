import { ChangeDetectionStrategy, Component, input, model, output } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

/** One card of a decision select: a picture from a vector sprite, a title and a description. */
@Component({
  selector: 'pel-decision-select-item',
  imports: [TranslatePipe],
  template: `
    @if (image()) {
      <div class="picture">
        <svg viewBox="0 0 64 64" aria-hidden="true"><use [attr.href]="image() + '#icon'" /></svg>
      </div>
    }
    <div class="title">{{ title() | translate }}</div>
    <div class="description">{{ description() | translate }}</div>
  `,
  styles: `
    :host {
      display: flex; flex-direction: column; align-items: center; gap: 8px; padding: 16px; cursor: pointer;
      border: 1px solid var(--mat-sys-outline-variant); border-radius: 8px; text-align: center;
    }
    :host(:focus-visible) { outline: 2px solid var(--mat-sys-primary); outline-offset: 2px; }
    :host(.selected) { border-color: var(--mat-sys-primary); box-shadow: 0 0 0 1px var(--mat-sys-primary); }
    .picture { width: 96px; height: 96px; border-radius: 50%; overflow: hidden; }
    .picture svg { width: 100%; height: 100%; }
    .title { font-weight: 500; }
    .description { font-size: 12px; opacity: 0.7; }
  `,
  // A card is reached with Tab and chosen with Enter or Space as well as by a click.
  host: {
    role: 'button',
    tabindex: '0',
    '[class.selected]': 'selected()',
    '[attr.aria-pressed]': 'selected()',
    '(click)': 'onSelected.emit(value())',
    '(keydown.enter)': 'onSelected.emit(value())',
    '(keydown.space)': '$event.preventDefault(); onSelected.emit(value())',
  },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class DecisionSelectItemComponent<T = unknown> {
  readonly image = input.required<string>();
  readonly title = input.required<string>();
  readonly description = input.required<string>();
  readonly value = model.required<T>();
  readonly selected = model(false);

  readonly onSelected = output<T>();
}
