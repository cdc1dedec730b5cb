import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { FormControl, ReactiveFormsModule } from '@angular/forms';

import { HorizontalScrollDirective } from './horizontal-scroll.directive';
import { LongMatchIndicatorDirective } from './long-match-indicator.directive';
import { SlimeyPointsSelectorComponent } from './slimey-points-selector.component';
import { SlimeySelectorComponent, type SlimeyItem } from './slimey-selector.component';
import { SwitcherComponent } from './switcher.component';
import { ViewSwitcherComponent } from './view-switcher.component';
import { WindowTabComponent, WindowTabsComponent } from './window-tabs.component';

const ITEMS = [
  { value: 'list', icon: 'list' },
  { value: 'grid', icon: 'grid_view' },
];

function mount<T>(host: new () => T) {
  const fixture = TestBed.createComponent(host);
  fixture.detectChanges();
  const element = fixture.nativeElement as HTMLElement;
  const all = (selector: string) => [...element.querySelectorAll<HTMLElement>(selector)];
  return { fixture, host: fixture.componentInstance, element, all };
}

afterEach(() => {
  TestBed.resetTestingModule();
  vi.useRealTimers();
});

describe('SwitcherComponent', () => {
  @Component({
    imports: [SwitcherComponent],
    template: `<pel-switcher [items]="items" [value]="value()" (valueChange)="emitted.push($event)" />`,
  })
  class Host {
    items = ITEMS;
    value = signal<string>('grid');
    emitted: string[] = [];
  }

  it('marks the value, takes the first item for an unknown value, and emits every click', () => {
    const { fixture, host, all } = mount(Host);
    expect(all('.pel-switcher-item.active').map((item) => item.textContent)).toEqual(['grid_view']);
    host.value.set('table');
    fixture.detectChanges();
    expect(host.emitted).toEqual(['list']);
    expect(all('.pel-switcher-item')[0]!.classList).toContain('active');
    all('.pel-switcher-item')[0]!.click();
    all('.pel-switcher-item')[1]!.click();
    expect(host.emitted).toEqual(['list', 'list', 'grid']);
  });

  @Component({
    imports: [SwitcherComponent, ReactiveFormsModule],
    template: `<pel-switcher [items]="items" [formControl]="control" />`,
  })
  class FormHost {
    items = ITEMS;
    control = new FormControl('grid');
  }

  it('works as a form control', () => {
    const { fixture, host, all } = mount(FormHost);
    expect(all('.pel-switcher-item')[1]!.classList).toContain('active');
    all('.pel-switcher-item')[0]!.click();
    expect(host.control.value).toBe('list');
    expect(host.control.touched).toBe(true);
    host.control.setValue('grid');
    fixture.detectChanges();
    expect(all('.pel-switcher-item')[1]!.classList).toContain('active');
  });
});

describe('ViewSwitcherComponent', () => {
  @Component({
    imports: [ViewSwitcherComponent],
    template: `<pel-view-switcher [items]="items" value="list" (valueChange)="emitted.push($event)" />`,
  })
  class Host {
    items = ITEMS;
    emitted: string[] = [];
  }

  it('emits only a value other than the current one', () => {
    const { host, all } = mount(Host);
    const [list, grid] = all('.segment');
    expect([list!.getAttribute('aria-pressed'), grid!.getAttribute('aria-pressed')]).toEqual(['true', 'false']);
    list!.click();
    grid!.click();
    expect(host.emitted).toEqual(['grid']);
  });
});

describe('WindowTabsComponent', () => {
  @Component({
    imports: [WindowTabsComponent, WindowTabComponent],
    template: `
      <pel-window-tabs [selectedIndex]="index()" (selectedIndexChange)="emitted.push($event)">
        @for (tab of tabs(); track tab) {
          <pel-window-tab><span class="label">{{ tab }}</span></pel-window-tab>
        }
      </pel-window-tabs>
    `,
  })
  class Host {
    index = signal(5);
    tabs = signal(['a', 'b', 'c', 'd', 'e', 'f']);
    emitted: number[] = [];
  }

  const active = (all: (selector: string) => HTMLElement[]) =>
    all('pel-window-tab').flatMap((tab, i) => (tab.classList.contains('active') ? [i] : []));

  it('clamps the index when the tabs change and follows clicks inside tabs', () => {
    const { fixture, host, all } = mount(Host);
    expect(active(all)).toEqual([5]);
    host.tabs.set(['a', 'b', 'c']);
    fixture.detectChanges();
    expect(host.emitted).toEqual([2]);
    expect(active(all)).toEqual([2]);

    all('.label')[0]!.click();
    all('.label')[0]!.click();
    all('.pel-window-tabs-strip')[0]!.click();
    fixture.detectChanges();
    expect(host.emitted).toEqual([2, 0, 0]);
    expect(active(all)).toEqual([0]);
  });

  it('marks the tab of a new index', () => {
    const { fixture, host, all } = mount(Host);
    host.index.set(1);
    fixture.detectChanges();
    expect(active(all)).toEqual([1]);
    expect(host.emitted).toEqual([]);
  });
});

describe('HorizontalScrollDirective', () => {
  @Component({
    imports: [HorizontalScrollDirective],
    template: `<div pelHorizontalScroll class="plain"></div><div pelHorizontalScroll [pelHorizontalScrollReverse]="true" class="reverse"></div>`,
  })
  class Host {}

  it.each([
    ['plain', 100, 40],
    ['reverse', 100, 160],
  ])('scrolls the %s element sideways and keeps the page still', (name, start, end) => {
    const { element } = mount(Host);
    const target = element.querySelector<HTMLElement>('.' + name)!;
    target.scrollLeft = start;
    const wheel = new WheelEvent('wheel', { deltaY: 500, deltaX: 100, cancelable: true, bubbles: true });
    const outside = vi.fn();
    element.addEventListener('wheel', outside);
    target.dispatchEvent(wheel);
    // jsdom keeps whatever is assigned: 100 ∓ 0.15 × 400
    expect(target.scrollLeft).toBeCloseTo(end);
    expect(wheel.defaultPrevented).toBe(true);
    expect(outside).not.toHaveBeenCalled();
  });
});

describe('LongMatchIndicatorDirective', () => {
  const MINUTE = 60_000;

  @Component({
    imports: [LongMatchIndicatorDirective],
    template: `<div
      [pelLongMatchIndicator]="start()"
      [averageMatchDuration]="20 * 60000"
      [thresholdMinutes]="5"
      [enabled]="enabled()"
    ></div>`,
  })
  class Host {
    start = signal<number | string | null>(null);
    enabled = signal(true);
  }

  it('ramps the red tint from the limit on and stops when disabled', () => {
    vi.useFakeTimers({ now: 100 * MINUTE });
    const { fixture, host, element } = mount(Host);
    const tinted = element.querySelector<HTMLElement>('div')!;
    const background = () => tinted.style.backgroundColor;
    expect(vi.getTimerCount()).toBe(0);

    host.start.set(new Date(100 * MINUTE - 24 * MINUTE).toISOString());
    fixture.detectChanges();
    expect(background()).toBe('');
    vi.advanceTimersByTime(3.5 * MINUTE);
    expect(background()).toBe('rgba(var(--error-red-rgb), 0.2)');
    expect(tinted.style.transition).toBe('background-color 0.3s linear');
    vi.advanceTimersByTime(10 * MINUTE);
    expect(background()).toBe('rgba(var(--error-red-rgb), 0.4)');

    host.enabled.set(false);
    fixture.detectChanges();
    expect(background()).toBe('');
    expect(vi.getTimerCount()).toBe(0);
  });

  it('runs no timer without a start', () => {
    vi.useFakeTimers();
    const { fixture, host } = mount(Host);
    host.start.set(0);
    fixture.detectChanges();
    expect(vi.getTimerCount()).toBe(0);
  });
});

describe('SlimeyPointsSelectorComponent', () => {
  // The test DOM does not scroll; an offset is enough for the picker.
  beforeAll(() => {
    HTMLElement.prototype.scrollTo ??= function (this: HTMLElement, options?: ScrollToOptions | number) {
      if (typeof options === 'object') this.scrollLeft = options.left ?? this.scrollLeft;
    } as HTMLElement['scrollTo'];
  });

  @Component({
    imports: [SlimeyPointsSelectorComponent],
    template: `<pel-slimey-points-selector [max]="13" [points]="points()" [reverse]="reverse()" (pointsChanged)="emitted.push($event)" />`,
  })
  class Host {
    points = signal<number | undefined>(7);
    reverse = signal(false);
    emitted: number[] = [];
  }

  it('offers 0 to 63 for a highest score of 13 and emits a clicked score', async () => {
    vi.useFakeTimers();
    const { fixture, host, all } = mount(Host);
    await vi.advanceTimersByTimeAsync(5);
    const numbers = all('.slimey-btn');
    expect([numbers.length, numbers[0]!.textContent, numbers.at(-1)!.textContent]).toEqual([64, '0', '63']);
    const highlight = all('.slimey-highlight')[0]!;
    expect([highlight.style.left, highlight.style.opacity]).toEqual(['225px', '1']);
    all('.btn_13')[0]!.click();
    fixture.detectChanges();
    expect(host.emitted).toEqual([13]);
    expect(all('.slimey-btn.active').map((number) => number.textContent)).toEqual(['13']);
    await vi.advanceTimersByTimeAsync(300);
    expect(highlight.style.left).toBe('417px');
  });

  it.each([
    ['ascending', false, ['.scroll-button.on', '.scroll-button.back']],
    ['descending', true, ['.scroll-button.back', '.scroll-button.on']],
  ])('adds a point with ⊕ and takes one off with ⊖ (%s)', async (_order, reverse, [plus, minus]) => {
    vi.useFakeTimers();
    const { fixture, host, all } = mount(Host);
    host.reverse.set(reverse);
    fixture.detectChanges();
    await vi.advanceTimersByTimeAsync(5);
    expect(all(`${plus} mat-icon`)[0]!.textContent!.trim()).toBe('add_circle');
    all(plus!)[0]!.click();
    all(plus!)[0]!.click();
    all(minus!)[0]!.click();
    fixture.detectChanges();
    expect(host.emitted).toEqual([8, 9, 8]);
    expect(all('.slimey-btn.active').map((number) => number.textContent)).toEqual(['8']);
    host.points.set(0);
    fixture.detectChanges();
    expect(all(minus!)[0]!.classList).toContain('hidden');
  });

  it('hides the highlight for no score and counts down when reversed', async () => {
    vi.useFakeTimers();
    const { fixture, host, all } = mount(Host);
    host.points.set(-1);
    host.reverse.set(true);
    fixture.detectChanges();
    await vi.advanceTimersByTimeAsync(5);
    expect(all('.slimey-highlight')[0]!.style.opacity).toBe('0');
    expect(all('.slimey-btn.active')).toHaveLength(0);
    expect(all('.slimey-btn')[0]!.textContent).toBe('63');
    expect(host.emitted).toEqual([]);
  });
});

describe('SlimeySelectorComponent', () => {
  @Component({
    imports: [SlimeySelectorComponent],
    template: `<pel-slimey-selector [items]="items" [value]="value()" (valueChanged)="emitted.push($event)" />`,
  })
  class Host {
    items: SlimeyItem<string>[] = [
      { value: 'win', label: 'Win' },
      { value: 'draw', label: 'Draw', disabled: true },
      { value: 'loss', label: 'Loss' },
    ];
    value = signal<string | undefined>('loss');
    emitted: (string | null)[] = [];
  }

  it('applies an early selection without emitting once it has settled', async () => {
    vi.useFakeTimers();
    const { fixture, host, all } = mount(Host);
    expect(all('.slimey-btn.active')).toHaveLength(0);
    await vi.advanceTimersByTimeAsync(200);
    fixture.detectChanges();
    expect(all('.slimey-btn.active').map((button) => button.textContent!.trim())).toEqual(['Loss']);
    expect(all('.btn_2')[0]!.classList).toContain('no-animation');
    expect(host.emitted).toEqual([]);
  });

  it('emits clicked values, ignores disabled items and clears an unknown value with null', async () => {
    vi.useFakeTimers();
    const { fixture, host, all } = mount(Host);
    await vi.advanceTimersByTimeAsync(200);
    all('.btn_1')[0]!.click();
    all('.btn_0')[0]!.click();
    fixture.detectChanges();
    expect(host.emitted).toEqual(['win']);
    expect(all('.slimey-btn.active').map((button) => button.textContent!.trim())).toEqual(['Win']);
    host.value.set('nothing');
    fixture.detectChanges();
    expect(host.emitted).toEqual(['win', null]);
    expect(all('.slimey-btn.active')).toHaveLength(0);
  });
});
