import { VIRTUAL_SCROLLABLE } from '@angular/cdk/scrolling';
import { afterNextRender, ChangeDetectionStrategy, Component, DestroyRef, ElementRef, inject, Injectable, input, ViewEncapsulation } from '@angular/core';
import SimpleBar from 'simplebar';

import { ObservedScrollable } from './scrollbar-virtual';

type SimpleBarOptions = ConstructorParameters<typeof SimpleBar>[1];

/** How long the custom scroll area waits at most for an idle moment after the first paint. */
const MOUNT_WAIT_MS = 200;

/** The scroll area's own scrolling element, for a virtual list inside it. */
@Injectable()
class ScrollAreaScrollable extends ObservedScrollable {
  protected override scrollElement(): HTMLElement {
    return this.elementRef.nativeElement.querySelector<HTMLElement>('.simplebar-content-wrapper')!;
  }
}

/**
 * A custom scroll area over the projected content. Its markup is drawn with the page, so the content
 * scrolls from the start and a virtual list inside (`cdk-virtual-scroll-viewport` with
 * `pelRowHeights`) scrolls with it; the custom scroll bars go up once the content has been painted:
 * they measure the content, and doing so while the page is built would force a layout of all of it.
 */
@Component({
  selector: 'pel-scrollbar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  // The scroll bars' own elements are added by the library, outside the template.
  encapsulation: ViewEncapsulation.None,
  host: { class: 'pel-scrollbar' },
  providers: [{ provide: VIRTUAL_SCROLLABLE, useClass: ScrollAreaScrollable }],
  template: `
    <div class="simplebar-wrapper">
      <div class="simplebar-height-auto-observer-wrapper"><div class="simplebar-height-auto-observer"></div></div>
      <div class="simplebar-mask">
        <div class="simplebar-offset">
          <div class="simplebar-content-wrapper" tabindex="0" role="region" aria-label="scrollable content">
            <div class="simplebar-content"><ng-content /></div>
          </div>
        </div>
      </div>
      <div class="simplebar-placeholder"></div>
    </div>
  `,
  styleUrl: './scrollbar.component.scss',
})
export class ScrollbarComponent {
  readonly options = input<SimpleBarOptions>({});
  private scrollArea: SimpleBar | undefined;

  constructor() {
    const element: HTMLElement = inject(ElementRef).nativeElement;
    let destroyed = false;
    let pending: (() => void) | undefined;
    afterNextRender(() => {
      pending = whenIdle(() => {
        if (!destroyed) this.scrollArea = new SimpleBar(element, this.options());
      });
    });
    inject(DestroyRef).onDestroy(() => {
      destroyed = true;
      pending?.();
      this.scrollArea?.unMount();
    });
  }
}

/** Runs the task at the browser's next idle moment; the answer cancels it. */
function whenIdle(task: () => void): () => void {
  if (typeof requestIdleCallback === 'function') {
    const handle = requestIdleCallback(task, { timeout: MOUNT_WAIT_MS });
    return () => cancelIdleCallback(handle);
  }
  const handle = setTimeout(task, 0);
  return () => clearTimeout(handle);
}
