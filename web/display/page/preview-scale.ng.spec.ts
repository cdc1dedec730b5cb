import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';

import { ScrollContainerComponent } from '../../workspace/standings/scroll-container.component';

// What a preview scaled to one half does to the standings' scroll box; the bracket's fit in the
// scaled preview is a browser test (e2e/display.e2e.ts), since it needs the drawn layout.

class ResizeObserverStandIn {
  observe(): void {}
  unobserve(): void {}
  disconnect(): void {}
}
globalThis.ResizeObserver ??= ResizeObserverStandIn as unknown as typeof ResizeObserver;

/** Makes an element report the given drawn height, as a preview scaled by `scale` draws it. */
function drawnHeight(element: Element, height: number): void {
  element.getBoundingClientRect = () => ({ height, width: 100, top: 0, left: 0, right: 100, bottom: height, x: 0, y: 0, toJSON: () => ({}) });
}

@Component({
  imports: [ScrollContainerComponent],
  template: `<pel-scroll-container [scale]="scale()" [automaticScrolling]="true"><div style="height: 300px"></div></pel-scroll-container>`,
})
class ScaledScroll {
  readonly scale = signal(0.5);
}

describe('the scroll container in a preview scaled to one half', () => {
  afterEach(() => vi.useRealTimers());

  it('compares the box with its content in the same, unscaled pixels', async () => {
    vi.useFakeTimers();
    const fixture = TestBed.createComponent(ScaledScroll);
    fixture.detectChanges();
    await fixture.whenStable();
    const host: HTMLElement = fixture.nativeElement.querySelector('pel-scroll-container');
    // A box of 200 px holding 300 px of content, both drawn at half size.
    drawnHeight(host, 100);
    drawnHeight(host.firstElementChild!, 150);
    vi.advanceTimersByTime(2000);
    const container = fixture.debugElement.children[0]!.componentInstance as unknown as { maxScroll(): number };
    expect(container.maxScroll()).toBe(100);
  });
});
