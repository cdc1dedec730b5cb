import { DestroyRef, Directive, effect, ElementRef, inject, input } from '@angular/core';

import { startMillis } from '../kit/pickers/long-match-tint';

/** A flash within the first second, then a slow fade to nothing over the rest of the duration. */
function keyframes(durationSeconds: number): Keyframe[] {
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
  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  private box?: HTMLElement;
  private animation?: Animation;

  readonly startTime = input<string | number | null | undefined>();
  readonly duration = input(120);

  constructor() {
    effect(() => this.restart(startMillis(this.startTime()), this.duration()));
    inject(DestroyRef).onDestroy(() => this.stop());
  }

  private restart(start: number | undefined, durationSeconds: number): void {
    this.stop();
    if (start === undefined) return;
    const elapsed = Date.now() - start;
    const total = durationSeconds * 1000;
    if (elapsed >= total || typeof this.host.animate !== 'function') return;
    const box = document.createElement('div');
    box.className = 'pelHighlightAnimationBox';
    box.style.cssText = 'position: absolute; inset: 0; pointer-events: none; opacity: 0; background: var(--accent-primary);';
    this.host.appendChild(box);
    this.box = box;
    this.animation = box.animate(keyframes(durationSeconds), { duration: total, fill: 'forwards' });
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
