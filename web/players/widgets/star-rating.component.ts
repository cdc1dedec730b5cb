import { ChangeDetectionStrategy, Component, computed, ElementRef, forwardRef, input, model, signal, viewChild } from '@angular/core';
import { NG_VALUE_ACCESSOR, type ControlValueAccessor } from '@angular/forms';

import { IconComponent } from '../../kit/buttons/icon.component';
import { ratingAt, starKind } from './star-values';

/** A star rating: pointer and keys choose, Enter or a press sets it; a form control or two-way bound. */
@Component({
  selector: 'pel-star-rating',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent],
  providers: [{ provide: NG_VALUE_ACCESSOR, useExisting: forwardRef(() => StarRatingComponent), multi: true }],
  host: {
    class: 'pel-star-rating',
    '[class.small]': "size() === 'small'",
    '[class.large]': "size() === 'large'",
    '[class.disabled]': 'disabled()',
    '[class.readonly]': 'readonly()',
  },
  template: `
    <div
      #stars
      class="stars"
      role="slider"
      [attr.tabindex]="inactive() ? -1 : 0"
      [attr.aria-label]="'Rating: ' + shown() + ' out of ' + maxStars() + ' stars'"
      [attr.aria-readonly]="readonly()"
      (pointermove)="onMove($event)"
      (pointerleave)="hover.set(undefined)"
      (pointerdown)="onPress($event)"
      (focus)="onFocus()"
      (blur)="hover.set(undefined)"
      (keydown)="onKey($event)"
    >
      @for (star of starList(); track star.index) {
        <pel-icon [class]="star.kind" [class.grow]="star.grow" [icon]="star.kind === 'half' ? 'rating_star_half' : 'rating_star'" [filled]="true" />
      }
    </div>
    @if (showValue()) {
      <span class="value">{{ shown() }}</span>
    }
  `,
  styles: `
    :host { display: inline-flex; align-items: center; gap: 8px; }
    .stars { display: inline-flex; padding: 0 10px; outline: none; cursor: pointer; }
    :host(.readonly) .stars, :host(.disabled) .stars { cursor: default; }
    :host(.disabled) .stars { opacity: 0.6; }
    pel-icon { font-size: 18px; width: 18px; height: 18px; transition: transform 0.1s; color: var(--foreground-fg-muted-light); }
    :host(.large) pel-icon { font-size: 28px; width: 28px; height: 28px; }
    pel-icon.full { color: #ffa11b; }
    pel-icon.grow { transform: scale(1.2); }
    .value { font-size: 13px; }
  `,
})
export class StarRatingComponent implements ControlValueAccessor {
  readonly rating = model<number | undefined>(undefined);
  readonly maxStars = input(5);
  readonly showValue = input(true);
  readonly readonly = input(false);
  readonly size = input<'small' | 'large'>('small');
  readonly allowHalfStar = input(true);

  protected readonly hover = signal<number | undefined>(undefined);
  protected readonly disabled = signal(false);
  protected readonly inactive = computed(() => this.readonly() || this.disabled());
  protected readonly shown = computed(() => this.hover() ?? this.rating() ?? 0);
  protected readonly starList = computed(() => {
    const value = this.shown();
    const hover = this.hover();
    return Array.from({ length: this.maxStars() }, (_, i) => ({ index: i + 1, kind: starKind(i + 1, value), grow: !!hover && i < hover }));
  });
  private readonly stars = viewChild.required<ElementRef<HTMLElement>>('stars');
  private onChange: (value: number) => void = () => undefined;
  private onTouched: () => void = () => undefined;

  writeValue(value: number | null | undefined): void {
    if (value !== null && value !== undefined) this.rating.set(value);
  }

  registerOnChange(fn: (value: number) => void): void {
    this.onChange = fn;
  }

  registerOnTouched(fn: () => void): void {
    this.onTouched = fn;
  }

  setDisabledState(disabled: boolean): void {
    this.disabled.set(disabled);
  }

  protected onMove(event: PointerEvent): void {
    if (!this.inactive()) this.hover.set(this.valueAt(event));
  }

  protected onPress(event: PointerEvent): void {
    if (!this.inactive()) this.setRating(this.valueAt(event));
  }

  protected onFocus(): void {
    if (!this.inactive()) this.hover.set(this.rating() ?? 0);
  }

  protected onKey(event: KeyboardEvent): void {
    if (this.inactive()) return;
    const step = this.allowHalfStar() ? 0.5 : 1;
    const value = this.shown();
    const moves: Record<string, number> = {
      ArrowRight: Math.min(this.maxStars(), value + step),
      ArrowUp: Math.min(this.maxStars(), value + step),
      ArrowLeft: Math.max(0, value - step),
      ArrowDown: Math.max(0, value - step),
      Home: 0,
      End: this.maxStars(),
    };
    if (event.key in moves) {
      const next = moves[event.key]!;
      if (next !== value) {
        event.preventDefault();
        this.hover.set(next);
      }
    } else if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      this.setRating(value);
    }
  }

  private valueAt(event: PointerEvent): number {
    const box = this.stars().nativeElement.getBoundingClientRect();
    return ratingAt(event.clientX, box, { maxStars: this.maxStars(), allowHalfStar: this.allowHalfStar() });
  }

  private setRating(value: number): void {
    this.rating.set(value);
    this.onChange(value);
    this.onTouched();
  }
}
