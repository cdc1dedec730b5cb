import { DestroyRef, Directive, effect, ElementRef, inject, input } from '@angular/core';

/** Opacity key points of the highlight over `duration` seconds: a flash within the first second, then a slow fade. */
export function highlightKeyframes(duration: number): Keyframe[] {
  return [
    { opacity: 0, offset: 0 },
    { opacity: 0.8, offset: Math.min(1, 0.48 / duration) },
    { opacity: 0.5, offset: Math.min(1, 0.96 / duration) },
    { opacity: 0, offset: 1 },
  ];
}

/** Fades a highlight over a row for `duration` seconds after `startTime`, resuming where it would be. */
@Directive({ selector: '[pelHighlightAnimation]' })
export class HighlightAnimationDirective {
  readonly startTime = input<string | number | undefined>(undefined);
  readonly duration = input(120);

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private box: HTMLElement | undefined;
  private animation: Animation | undefined;

  constructor() {
    effect(() => this.start(this.startTime(), this.duration()));
    inject(DestroyRef).onDestroy(() => this.stop());
  }

  private start(startTime: string | number | undefined, duration: number): void {
    this.stop();
    if (startTime === undefined || startTime === null || startTime === '') return;
    const elapsed = Date.now() - new Date(startTime).getTime();
    const total = duration * 1000;
    if (!(elapsed < total) || typeof this.host.animate !== 'function') return;
    this.host.style.position = 'relative';
    const box = document.createElement('div');
    box.className = 'pelHighlightAnimationBox';
    this.host.appendChild(box);
    this.box = box;
    this.animation = box.animate(highlightKeyframes(duration), { duration: total, easing: 'linear' });
    this.animation.currentTime = Math.max(0, elapsed);
    this.animation.onfinish = () => this.stop();
  }

  private stop(): void {
    this.animation?.cancel();
    this.animation = undefined;
    this.box?.remove();
    this.box = undefined;
  }
}
