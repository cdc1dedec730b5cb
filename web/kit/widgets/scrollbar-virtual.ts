import {
  CdkVirtualScrollable,
  VIRTUAL_SCROLL_STRATEGY,
  VIRTUAL_SCROLLABLE,
  type CdkVirtualScrollViewport,
  type VirtualScrollStrategy,
} from '@angular/cdk/scrolling';
import { Directive, effect, ElementRef, inject, Injectable, input } from '@angular/core';
import { distinctUntilChanged, Subject, type Subscription } from 'rxjs';

/**
 * The scrolling element around a virtual list, measured without forcing a layout: its height comes
 * from a resize observer (the window's height until the first report, a screenful at most), its
 * scroll offset from its own scroll events. By default the element is the host of the provider.
 */
@Injectable()
export class ObservedScrollable extends CdkVirtualScrollable {
  /** Emits when the element's height changed: the rows on screen are chosen anew. */
  readonly resized = new Subject<void>();
  private height = typeof window === 'undefined' ? 0 : window.innerHeight;
  private top = 0;
  private resizes?: ResizeObserver;
  private attached = false;

  /** The element that scrolls; found once the list asks for it. */
  protected scrollElement(): HTMLElement {
    return this.elementRef.nativeElement;
  }

  override elementScrolled() {
    this.attach();
    return super.elementScrolled();
  }

  override getElementRef(): ElementRef<HTMLElement> {
    this.attach();
    return super.getElementRef();
  }

  override measureViewportSize(orientation: 'horizontal' | 'vertical'): number {
    this.attach();
    return orientation === 'vertical' ? this.height : super.measureViewportSize(orientation);
  }

  override measureScrollOffset(from: 'top' | 'left' | 'right' | 'bottom' | 'start' | 'end'): number {
    this.attach();
    return from === 'top' ? this.top : super.measureScrollOffset(from);
  }

  override measureBoundingClientRectWithScrollOffset(from: 'left' | 'top' | 'right' | 'bottom'): number {
    return this.getElementRef().nativeElement.getBoundingClientRect()[from] - this.measureScrollOffset(from);
  }

  override ngOnDestroy(): void {
    this.resizes?.disconnect();
    this.resized.complete();
    if (this.attached) super.ngOnDestroy();
  }

  private attach(): void {
    if (this.attached) return;
    this.attached = true;
    const element = this.scrollElement();
    this.elementRef = new ElementRef(element);
    this._scrollElement = element;
    this.ngOnInit();
    // A scroll event comes after the layout: reading the offset there costs no extra layout.
    super.elementScrolled().subscribe(() => (this.top = element.scrollTop));
    if (typeof ResizeObserver === 'undefined') return;
    this.resizes = new ResizeObserver(() => {
      this.height = element.clientHeight;
      this.resized.next();
    });
    this.resizes.observe(element);
  }
}

/** Rows drawn beyond the visible ones, above and below, in pixels. */
const BUFFER_PX = 400;

/**
 * Rows whose heights are known beforehand (one height per kind of row): only the rows on screen
 * and a buffer around them are drawn, placed by the sum of the heights above them. Nothing is
 * measured in the page but the scroll offset and height its scrollable observes.
 */
export class KnownHeightsStrategy implements VirtualScrollStrategy {
  private readonly index = new Subject<number>();
  readonly scrolledIndexChange = this.index.pipe(distinctUntilChanged());
  private viewport: CdkVirtualScrollViewport | null = null;
  private resizes?: Subscription;
  /** `offsets[i]` is the top of row i; the last entry is the height of all rows. */
  private offsets: number[] = [0];

  constructor(private readonly scrollable: ObservedScrollable) {}

  setHeights(heights: readonly number[]): void {
    const offsets = [0];
    for (const height of heights) offsets.push(offsets.at(-1)! + height);
    this.offsets = offsets;
    this.update();
  }

  /** The top of a row within the list. */
  offsetOf(index: number): number {
    return this.offsets[Math.max(0, Math.min(index, this.offsets.length - 1))]!;
  }

  attach(viewport: CdkVirtualScrollViewport): void {
    this.viewport = viewport;
    this.resizes = this.scrollable.resized.subscribe(() => this.update());
    this.update();
  }

  detach(): void {
    this.resizes?.unsubscribe();
    this.viewport = null;
  }

  onContentScrolled(): void {
    this.update();
  }

  onDataLengthChanged(): void {
    this.update();
  }

  onContentRendered(): void {}

  onRenderedOffsetChanged(): void {}

  scrollToIndex(index: number, behavior: ScrollBehavior): void {
    this.viewport?.scrollToOffset(this.offsetOf(index), behavior);
  }

  private update(): void {
    const viewport = this.viewport;
    if (!viewport) return;
    const count = Math.min(viewport.getDataLength(), this.offsets.length - 1);
    viewport.setTotalContentSize(this.offsets[count]!);
    const top = this.scrollable.measureScrollOffset('top');
    const height = this.scrollable.measureViewportSize('vertical');
    const start = count ? this.rowAt(top - BUFFER_PX, count) : 0;
    const end = count ? this.rowAt(top + height + BUFFER_PX, count) + 1 : 0;
    viewport.setRenderedRange({ start, end });
    viewport.setRenderedContentOffset(this.offsets[start]!);
    this.index.next(count ? this.rowAt(top, count) : 0);
  }

  /** The row that holds the given offset, clamped to the rows there are. */
  private rowAt(offset: number, count: number): number {
    let low = 0;
    let high = count - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (this.offsets[middle]! <= offset) low = middle;
      else high = middle - 1;
    }
    return low;
  }
}

/**
 * On a `cdk-virtual-scroll-viewport` inside a scroll area that provides an `ObservedScrollable`:
 * the viewport's rows have the given heights, in the order of its data.
 */
@Directive({
  selector: 'cdk-virtual-scroll-viewport[pelRowHeights]',
  providers: [{ provide: VIRTUAL_SCROLL_STRATEGY, useFactory: () => inject(RowHeightsDirective).strategy }],
})
export class RowHeightsDirective {
  readonly pelRowHeights = input.required<readonly number[]>();
  readonly strategy = new KnownHeightsStrategy(inject(VIRTUAL_SCROLLABLE) as ObservedScrollable);

  constructor() {
    effect(() => this.strategy.setHeights(this.pelRowHeights()));
  }
}
