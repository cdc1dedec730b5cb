import { ChangeDetectionStrategy, Component, contentChildren, effect, ElementRef, inject, input, model, signal } from '@angular/core';

import { tabIndexOfTarget } from './tab-target';

export type TabStyle = 'default' | 'colorful';
export type TabAlignment = 'left' | 'center' | 'right';

@Component({
  selector: 'pel-tab',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'pel-tab', '[class.pel-tab-active]': 'active()' },
  template: `<ng-content />`,
})
export class TabComponent {
  readonly element: HTMLElement = inject(ElementRef).nativeElement;
  readonly active = signal(false);
}

/** A strip of tabs; a click on a tab selects it. */
@Component({
  selector: 'pel-tabs',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    class: 'pel-tabs',
    '[class.pel-tabs-colorful]': 'tabStyle() === "colorful"',
    '[class]': '"pel-tabs-" + alignment()',
    '(click)': 'onClick($event)',
  },
  template: `<ng-content />`,
  styles: `
    :host { display: flex; align-items: stretch; gap: 24px; height: 43px; }
    :host.pel-tabs-center { justify-content: center; }
    :host.pel-tabs-right { justify-content: flex-end; }
    :host ::ng-deep .pel-tab { position: relative; display: flex; align-items: center; font-size: 16px; color: var(--muted-foreground); cursor: pointer; }
    :host ::ng-deep .pel-tab.pel-tab-active { color: var(--text-color); }
    :host ::ng-deep .pel-tab.pel-tab-active::after {
      content: ''; position: absolute; bottom: 6px; left: 50%; width: 16px; height: 4px; margin-left: -8px;
      border-radius: 2px; background: var(--secondary-accent);
    }
    :host.pel-tabs-colorful { height: 30px; gap: 8px; }
    :host.pel-tabs-colorful ::ng-deep .pel-tab { padding: 0 12px; border-radius: 8px; font-size: 14px; text-transform: uppercase; }
    :host.pel-tabs-colorful ::ng-deep .pel-tab.pel-tab-active { color: var(--secondary-accent); background: var(--secondary-light-background); }
    :host.pel-tabs-colorful ::ng-deep .pel-tab.pel-tab-active::after { display: none; }
  `,
})
export class TabsComponent {
  readonly selectedIndex = model(0);
  readonly tabStyle = input<TabStyle>('default');
  readonly alignment = input<TabAlignment>('left');
  private readonly tabs = contentChildren(TabComponent, { descendants: true });

  constructor() {
    effect(() => {
      const index = this.selectedIndex();
      this.tabs().forEach((tab, i) => tab.active.set(i === index));
    });
  }

  onClick(event: MouseEvent): void {
    const index = tabIndexOfTarget(
      this.tabs().map((tab) => tab.element),
      event.target,
    );
    if (index >= 0) this.selectedIndex.set(index);
  }
}
