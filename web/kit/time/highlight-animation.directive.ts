import { DestroyRef, Directive, effect, ElementRef, inject, input } from '@angular/core';

import { startMillis } from '../pickers/long-match-tint';

/**
 * How the highlight box looks: `accent` covers the host in the accent colour by itself; `stylesheet`
 * leaves it to the page's rules for `.pelHighlightAnimationBox` (the displays inset it and use the theme).
 */
export type HighlightBoxStyle = 'accent' | 'stylesheet';

const ACCENT_BOX = 'position: absolute; inset: 0; pointer-events: none; opacity: 0; background: var(--accent-primary);';

/** Opacity key points over `duration` seconds: a flash within the first second, then a slow fade. */
export function highlightKeyframes(durationSeconds: number): Keyframe[] {
  return [
    { opacity: 0, offset: 0 },
    { opacity: 0.8, offset: Math.min(1, 0.48 / durationSeconds) },
    { opacity: 0.5, offset: Math.min(1, 0.96 / durationSeconds) },
    { opacity: 0, offset: 1 },
  ];
}

/** Highlights a row for `duration` seconds after `startTime`, resuming where it would be when created late. */
@Directive({ selector: '[pelHighlightAnimation]', host: { style: 'position: relative' } })
export class HighlightAnimationDirective {
  readonly startTime = input<string | number | null | undefined>();
  readonly duration = input(120);
  readonly boxStyle = input<HighlightBoxStyle>('accent');

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private box?: HTMLElement;
  private animation?: Animation;

  constructor() {
    effect(() => this.restart(startMillis(this.startTime()), this.duration(), this.boxStyle()));
    inject(DestroyRef).onDestroy(() => this.stop());
  }

  private restart(start: number | undefined, durationSeconds: number, boxStyle: HighlightBoxStyle): void {
    this.stop();
    if (start === undefined) return;
    const elapsed = Date.now() - start;
    const total = durationSeconds * 1000;
    if (elapsed >= total || typeof this.host.animate !== 'function') return;
    const box = document.createElement('div');
    box.className = 'pelHighlightAnimationBox';
    if (boxStyle === 'accent') box.style.cssText = ACCENT_BOX;
    this.host.appendChild(box);
    this.box = box;
    this.animation = box.animate(highlightKeyframes(durationSeconds), { duration: total, easing: 'linear', fill: 'forwards' });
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
