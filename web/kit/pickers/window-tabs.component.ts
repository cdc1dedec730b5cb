import { ChangeDetectionStrategy, Component, contentChildren, effect, ElementRef, inject, input, linkedSignal, output, signal, untracked } from '@angular/core';

import { tabIndexOfTarget } from '../widgets/tab-target';
import { HorizontalScrollDirective } from './horizontal-scroll.directive';

/** One tab of `pel-window-tabs`. */
@Component({
  selector: 'pel-window-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'pel-window-tab', '[class.active]': 'active()' },
  template: `<ng-content />`,
  styles: `
    :host { flex: none; padding: 6px 16px; border-radius: 8px 8px 0 0; cursor: pointer; color: var(--muted-foreground); white-space: nowrap; }
    :host.active { color: var(--text-color); background: var(--card-background); }
  `,
})
export class WindowTabComponent {
  readonly element: HTMLElement = inject(ElementRef).nativeElement;
  readonly active = signal(false);
}

/** Window-style tabs in a strip that scrolls sideways. */
@Component({
  selector: 'pel-window-tabs',
  imports: [HorizontalScrollDirective],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<div class="pel-window-tabs-strip" pelHorizontalScroll (click)="onStripClick($event)"><ng-content /></div>`,
  styles: `
    .pel-window-tabs-strip { display: flex; gap: 2px; overflow-x: auto; scrollbar-width: none; }
  `,
})
export class WindowTabsComponent {
  readonly selectedIndex = input(0);
  /** Also emitted when the selected tab is clicked again. */
  readonly selectedIndexChange = output<number>();
  private readonly current = linkedSignal(() => this.selectedIndex());
  private readonly tabs = contentChildren(WindowTabComponent);
  private knownTabs: readonly WindowTabComponent[] | undefined;

  constructor() {
    effect(() => {
      const tabs = this.tabs();
      const index = this.current();
      untracked(() => {
        if (tabs !== this.knownTabs) this.onTabsChanged(tabs, index);
        else this.mark(index);
      });
    });
  }

  onStripClick(event: MouseEvent): void {
    const index = tabIndexOfTarget(
      this.tabs().map((tab) => tab.element),
      event.target,
    );
    if (index < 0) return;
    this.select(index);
  }

  /** A new set of tabs keeps the index within it. */
  private onTabsChanged(tabs: readonly WindowTabComponent[], index: number): void {
    this.knownTabs = tabs;
    if (tabs.length === 0) return;
    const clamped = Math.min(Math.max(index, 0), tabs.length - 1);
    if (clamped !== index) this.select(clamped);
    else this.mark(clamped);
  }

  private select(index: number): void {
    this.current.set(index);
    this.mark(index);
    this.selectedIndexChange.emit(index);
  }

  private mark(index: number): void {
    this.tabs().forEach((tab, i) => tab.active.set(i === index));
  }
}
