import { Component, signal } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { Subject } from 'rxjs';

import { DurationComponent } from './duration.component';
import { HighlightAnimationDirective, type HighlightBoxStyle } from './highlight-animation.directive';
import { TickService } from './tick.service';

afterEach(() => {
  TestBed.resetTestingModule();
  delete (HTMLElement.prototype as Partial<HTMLElement>).animate;
});

describe('pel-duration', () => {
  const START = Date.parse('2026-05-01T10:00:00Z');

  @Component({
    imports: [DurationComponent],
    template: `<pel-duration [date]="date()" [format]="format()" [updateTimeDivider]="divider()" />`,
  })
  class Host {
    readonly date = signal<string | number | null>(new Date(START).toISOString());
    readonly format = signal<'letter' | 'clock'>('letter');
    readonly divider = signal(1);
  }

  /** A host whose clock ticks only when the test says so, at the time it gives. */
  function mount() {
    const ticks = new Subject<number>();
    TestBed.configureTestingModule({ providers: [{ provide: TickService, useValue: { fiveSeconds$: ticks } }] });
    const fixture = TestBed.createComponent(Host);
    const tick = async (secondsAfterStart: number) => {
      ticks.next(START + secondsAfterStart * 1000);
      await fixture.whenStable();
    };
    const text = () => (fixture.nativeElement as HTMLElement).textContent!.replace(/\s+/g, ' ').trim();
    return { fixture, tick, text, host: fixture.componentInstance };
  }

  it('draws at most two lettered parts with their titles, and nothing without a date', async () => {
    const { fixture, tick, text, host } = mount();
    await fixture.whenStable();
    expect(text()).toBe('');
    await tick(3_725);
    expect(text()).toBe('1h 2m');
    const titles = [...(fixture.nativeElement as HTMLElement).querySelectorAll('abbr')].map((abbr) => abbr.title);
    expect(titles).toEqual(['Hours', 'Minutes']);
    host.date.set(null);
    await fixture.whenStable();
    expect(text()).toBe('');
  });

  it('as a clock redraws on every second tick only', async () => {
    const { fixture, tick, text, host } = mount();
    host.format.set('clock');
    host.divider.set(2);
    await fixture.whenStable();
    await tick(20);
    expect(text()).toBe('00:20');
    await tick(25);
    expect(text()).toBe('00:20');
    await tick(30);
    expect(text()).toBe('00:30');
  });
});

describe('pelHighlightAnimation', () => {
  @Component({
    imports: [HighlightAnimationDirective],
    template: `<div pelHighlightAnimation [startTime]="start()" [duration]="120" [boxStyle]="boxStyle()"></div>`,
  })
  class Host {
    readonly start = signal<number | undefined>(undefined);
    readonly boxStyle = signal<HighlightBoxStyle>('accent');
  }

  function mount() {
    const animation = { currentTime: 0, cancel: vi.fn(), onfinish: null as (() => void) | null };
    const animate = vi.fn((_keyframes: Keyframe[], _options: KeyframeAnimationOptions) => animation);
    HTMLElement.prototype.animate = animate as unknown as HTMLElement['animate'];
    const fixture = TestBed.createComponent(Host);
    const box = () => (fixture.nativeElement as HTMLElement).querySelector<HTMLElement>('.pelHighlightAnimationBox');
    return { fixture, host: fixture.componentInstance, animate, animation, box };
  }

  it('resumes a recent start where it would be, and removes the box when it ends or the start goes', async () => {
    const { fixture, host, animate, animation, box } = mount();
    host.start.set(Date.now() - 30_000);
    await fixture.whenStable();
    expect(box()!.style.background).toContain('--accent-primary');
    expect(animate.mock.calls[0]![1]).toMatchObject({ duration: 120_000 });
    expect(animation.currentTime).toBeGreaterThanOrEqual(30_000);
    animation.onfinish!();
    expect(box()).toBeNull();

    host.start.set(Date.now() - 1_000);
    await fixture.whenStable();
    expect(box()).not.toBeNull();
    host.start.set(undefined);
    await fixture.whenStable();
    expect(box()).toBeNull();
    expect(animation.cancel).toHaveBeenCalled();
  });

  it.each<[string, Partial<{ start: number; boxStyle: HighlightBoxStyle }>, 'none' | 'unstyled']>([
    ['a start longer ago than the duration gives no box', { start: -121_000 }, 'none'],
    ['the stylesheet look leaves the box to the page', { start: -1_000, boxStyle: 'stylesheet' }, 'unstyled'],
  ])('%s', async (_case, { start = 0, boxStyle = 'accent' }, expected) => {
    const { fixture, host, box } = mount();
    host.start.set(Date.now() + start);
    host.boxStyle.set(boxStyle);
    await fixture.whenStable();
    if (expected === 'none') expect(box()).toBeNull();
    else expect(box()!.getAttribute('style') ?? '').toBe('');
  });
});
