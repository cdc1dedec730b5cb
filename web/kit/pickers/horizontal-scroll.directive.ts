import { Directive, ElementRef, inject, input } from '@angular/core';

const WHEEL_FACTOR = 0.15;

/** Turns the mouse wheel into horizontal scrolling of the element; the page does not scroll. */
@Directive({
  selector: '[pelHorizontalScroll]',
  host: { '(wheel)': 'onWheel($event)' },
})
export class HorizontalScrollDirective {
  private readonly element: HTMLElement = inject(ElementRef).nativeElement;
  readonly pelHorizontalScrollReverse = input(false);

  onWheel(event: WheelEvent): void {
    const delta = event.deltaY - event.deltaX;
    this.element.scrollLeft += WHEEL_FACTOR * (this.pelHorizontalScrollReverse() ? delta : -delta);
    event.stopPropagation();
    event.preventDefault();
  }
}
