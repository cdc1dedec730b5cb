import { Directive, input, output } from '@angular/core';

/** The sizes of both areas after a drag, in pixels. */
export interface SplitDragEnd {
  sizes: number[];
}

/**
 * The gutter between the match manager's two areas: dragging it resizes the right area within its
 * limits while the left keeps its minimum.
 */
@Directive({
  selector: '[pelSplitGutter]',
  host: { '(pointerdown)': 'start($event)' },
})
export class SplitGutterDirective {
  readonly rightWidth = input.required<number>();
  readonly minRight = input(285);
  readonly maxRight = input(700);
  readonly minLeft = input(300);
  readonly resized = output<number>();
  readonly dragEnd = output<SplitDragEnd>();

  start(event: PointerEvent): void {
    const gutter = event.currentTarget as HTMLElement;
    const container = gutter.parentElement;
    if (!container) return;
    event.preventDefault();
    gutter.setPointerCapture(event.pointerId);
    const startX = event.clientX;
    const startWidth = this.rightWidth();
    const total = container.clientWidth - gutter.offsetWidth;
    let width = startWidth;
    const move = (e: PointerEvent) => {
      width = Math.min(this.maxRight(), Math.max(this.minRight(), startWidth - (e.clientX - startX), 0));
      width = Math.min(width, Math.max(this.minRight(), total - this.minLeft()));
      this.resized.emit(width);
    };
    const end = () => {
      gutter.removeEventListener('pointermove', move);
      gutter.removeEventListener('pointerup', end);
      this.dragEnd.emit({ sizes: [total - width, width] });
    };
    gutter.addEventListener('pointermove', move);
    gutter.addEventListener('pointerup', end);
  }
}
