import { DestroyRef, Directive, effect, ElementRef, inject, input } from '@angular/core';

import { longMatchOpacity, startMillis, tintUpdateInterval } from './long-match-tint';

/** Tints a running match red once it runs longer than the average plus the threshold. */
@Directive({ selector: '[pelLongMatchIndicator]' })
export class LongMatchIndicatorDirective {
  private readonly element: HTMLElement = inject(ElementRef).nativeElement;
  private timer: ReturnType<typeof setInterval> | undefined;
  private transitionSet = false;

  readonly pelLongMatchIndicator = input<Date | number | string | null | undefined>();
  readonly averageMatchDuration = input(0);
  readonly thresholdMinutes = input(0);
  readonly transitionDuration = input(300);
  readonly enabled = input(false);

  constructor() {
    effect(() => this.restart());
    inject(DestroyRef).onDestroy(() => this.stop());
  }

  private restart(): void {
    this.stop();
    const start = startMillis(this.pelLongMatchIndicator());
    const limits = {
      averageMatchDuration: this.averageMatchDuration(),
      thresholdMinutes: this.thresholdMinutes(),
      transitionDuration: this.transitionDuration(),
    };
    if (!this.enabled() || start === undefined || limits.averageMatchDuration <= 0) {
      this.paint(0);
      return;
    }
    const update = () => this.paint(longMatchOpacity(Date.now() - start, limits));
    update();
    this.timer = setInterval(update, tintUpdateInterval(limits.transitionDuration));
  }

  private paint(opacity: number): void {
    const style = this.element.style;
    if (opacity === 0) {
      style.removeProperty('background-color');
      return;
    }
    if (!this.transitionSet) {
      style.transition = 'background-color 0.3s linear';
      this.transitionSet = true;
    }
    style.backgroundColor = `rgba(var(--error-red-rgb), ${opacity})`;
  }

  private stop(): void {
    if (this.timer !== undefined) clearInterval(this.timer);
    this.timer = undefined;
  }
}
