import { VIRTUAL_SCROLLABLE } from '@angular/cdk/scrolling';
import {
  afterNextRender,
  ChangeDetectionStrategy,
  Component,
  DestroyRef,
  effect,
  ElementRef,
  inject,
  input,
  signal,
  untracked,
} from '@angular/core';

import { ObservedScrollable } from '../../kit/widgets/scrollbar-virtual';

/** The first measure waits until the content has been drawn. */
const FIRST_MEASURE_MS = 2000;
const PAUSE_AT_END_MS = 5000;
const PAUSE_AT_TOP_MS = 3000;
/** A content at most this much higher than the box does not scroll by itself. */
const SCROLL_THRESHOLD_PX = 10;

/** The table's scroll box: the user may scroll it, or it runs through its content by itself. */
@Component({
  selector: 'pel-scroll-container',
  template: `<div class="content" [class.grid]="columns() > 1" [style.grid-template-columns]="'repeat(' + columns() + ', minmax(0, 1fr))'"><ng-content /></div>`,
  styles: `
    :host { display: block; max-height: 100%; overflow: hidden; }
    :host(.manual) { overflow-y: auto; }
    :host(.manual.automatic) { overflow-y: hidden; }
    :host(.hide-scrollbars) { scrollbar-width: none; }
    :host(.hide-scrollbars)::-webkit-scrollbar { display: none; }
    .content.grid { display: grid; gap: 1em; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
  // A virtual table inside scrolls with the host.
  providers: [{ provide: VIRTUAL_SCROLLABLE, useClass: ObservedScrollable }],
  host: {
    '[class.manual]': 'manualScroll()',
    '[class.automatic]': 'automaticScrolling()',
    '[class.hide-scrollbars]': 'hideScrollbars()',
  },
})
export class ScrollContainerComponent {
  readonly scrollSpeed = input(30);
  readonly scale = input(1);
  readonly columns = input(1);
  readonly automaticScrolling = input(false);
  readonly manualScroll = input(true);
  readonly hideScrollbars = input(false);

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private readonly ready = signal(false);
  private readonly maxScroll = signal(0);
  private position = 0;
  private lastFrame?: number;
  private frame?: number;
  private wait?: ReturnType<typeof setTimeout>;
  private resizes?: ResizeObserver;

  constructor() {
    const destroyRef = inject(DestroyRef);
    afterNextRender(() => {
      const start = setTimeout(() => this.watch(), FIRST_MEASURE_MS);
      destroyRef.onDestroy(() => clearTimeout(start));
    });
    destroyRef.onDestroy(() => {
      this.resizes?.disconnect();
      this.stop();
    });
    effect(() => {
      this.scale();
      if (untracked(this.ready)) this.measure();
    });
    effect(() => {
      const run = this.ready() && this.automaticScrolling() && this.maxScroll() > SCROLL_THRESHOLD_PX;
      untracked(() => (run ? this.start() : this.stop()));
    });
  }

  private watch(): void {
    const child = this.host.firstElementChild;
    if (child && typeof ResizeObserver !== 'undefined') {
      this.resizes = new ResizeObserver(() => this.measure());
      this.resizes.observe(child);
    }
    this.ready.set(true);
    this.measure();
  }

  private measure(): void {
    // Both drawn heights are scaled with the whole preview; the scroll offset is in unscaled pixels.
    const visible = this.host.getBoundingClientRect().height / this.scale();
    const content = (this.host.firstElementChild?.getBoundingClientRect().height ?? 0) / this.scale();
    this.maxScroll.set(content - visible);
  }

  private start(): void {
    if (this.frame !== undefined || this.wait !== undefined) return;
    this.lastFrame = undefined;
    this.frame = requestAnimationFrame((time) => this.step(time));
  }

  /** Pixels per second are five times the speed; at the end a pause, back to the top, a pause. */
  private step(time: number): void {
    const seconds = this.lastFrame === undefined ? 0 : (time - this.lastFrame) / 1000;
    this.lastFrame = time;
    this.position = Math.min(this.maxScroll(), this.position + this.scrollSpeed() * 5 * seconds);
    this.host.scrollTo({ top: this.position });
    if (this.position < this.maxScroll()) {
      this.frame = requestAnimationFrame((next) => this.step(next));
      return;
    }
    this.frame = undefined;
    this.wait = setTimeout(() => {
      this.position = 0;
      this.host.scrollTo({ top: 0, behavior: 'smooth' });
      this.wait = setTimeout(() => {
        this.wait = undefined;
        this.start();
      }, PAUSE_AT_TOP_MS);
    }, PAUSE_AT_END_MS);
  }

  /**
   * Back to the top only when it scrolled by itself: a box that never ran is left alone, so building
   * the page forces no layout and a measure does not take away the user's own scroll position.
   */
  private stop(): void {
    const moved = this.frame !== undefined || this.wait !== undefined || this.position !== 0;
    if (this.frame !== undefined) cancelAnimationFrame(this.frame);
    clearTimeout(this.wait);
    this.frame = undefined;
    this.wait = undefined;
    this.position = 0;
    if (moved) this.host.scrollTo?.({ top: 0 });
  }
}
