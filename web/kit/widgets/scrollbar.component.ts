import { afterNextRender, ChangeDetectionStrategy, Component, DestroyRef, ElementRef, inject, input } from '@angular/core';
import SimpleBar from 'simplebar';

type SimpleBarOptions = ConstructorParameters<typeof SimpleBar>[1];

/** How long the custom scroll area waits at most for an idle moment after the first paint. */
const MOUNT_WAIT_MS = 200;

/**
 * A custom scroll area over the projected content. It is put up once the content has been painted:
 * it measures the content, and doing so while the page is built would force a layout of all of it.
 */
@Component({
  selector: 'pel-scrollbar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'pel-scrollbar' },
  template: `<ng-content />`,
  styles: `:host { display: block; height: 100%; }`,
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
