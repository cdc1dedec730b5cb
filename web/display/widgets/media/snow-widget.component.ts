import { ChangeDetectionStrategy, Component, computed, DestroyRef, effect, ElementRef, inject, input, signal, viewChild } from '@angular/core';
import confetti from 'canvas-confetti';

import type { DisplayWidget } from '../../config';
import type { DisplayWidgetControlValues } from '../../channel/display-channel-messages';
import { resolveWidgetConfig, SNOW } from '../../registry';

const FLAKES_PER_SECOND = 5;
const REFERENCE_WIDTH = 1920;
const START_DELAY_MS = 1_000;

const between = (low: number, high: number) => low + Math.random() * (high - low);

/** Falling snow over the screen. */
@Component({
  selector: 'display-app-snow-widget',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<canvas class="snow" #canvas></canvas>`,
})
export class SnowWidgetComponent {
  readonly config = input.required<DisplayWidget>();
  readonly displayWidgetControlValues = input.required<DisplayWidgetControlValues>();

  private readonly canvas = viewChild.required<ElementRef<HTMLCanvasElement>>('canvas');
  private readonly ready = signal(false);
  private readonly enabled = computed(() => resolveWidgetConfig(SNOW, this.config(), this.displayWidgetControlValues()).options['enabled'] === true);
  private instance: confetti.CreateTypes | undefined;
  private wait: ReturnType<typeof setTimeout> | undefined;
  private frame: number | undefined;

  constructor() {
    const startTimer = setTimeout(() => this.ready.set(true), START_DELAY_MS);
    effect(() => {
      if (!this.ready()) return;
      if (this.enabled()) this.start(this.canvas().nativeElement);
      else this.stop();
    });
    let pause: ReturnType<typeof setTimeout> | undefined;
    const onFullscreen = () => {
      this.stop();
      this.ready.set(false);
      clearTimeout(pause);
      pause = setTimeout(() => this.ready.set(true), START_DELAY_MS);
    };
    document.addEventListener('fullscreenchange', onFullscreen);
    inject(DestroyRef).onDestroy(() => {
      clearTimeout(startTimer);
      clearTimeout(pause);
      document.removeEventListener('fullscreenchange', onFullscreen);
      this.stop();
    });
  }

  private start(canvas: HTMLCanvasElement): void {
    this.stop();
    // A canvas without a 2D context (a page that draws nothing) gets no snow, and nothing to clear later.
    if (!canvas.getContext('2d')) return;
    const instance = confetti.create(canvas, { resize: true });
    this.instance = instance;
    const loop = () => {
      const f = canvas.width / REFERENCE_WIDTH || 1;
      void instance({
        particleCount: 1,
        startVelocity: 0,
        ticks: between(1_000, 5_000) / f,
        origin: { x: Math.random(), y: -0.01 },
        colors: ['#ffffff'],
        shapes: ['circle'],
        gravity: between(0.05, 0.2) * f,
        scalar: between(0.2, 0.8) * f,
        drift: between(-0.2, 0.2) * f,
        flat: true,
      });
      this.wait = setTimeout(() => (this.frame = requestAnimationFrame(loop)), 1_000 / FLAKES_PER_SECOND);
    };
    loop();
  }

  private stop(): void {
    clearTimeout(this.wait);
    if (this.frame !== undefined) cancelAnimationFrame(this.frame);
    this.wait = undefined;
    this.frame = undefined;
    this.instance?.reset();
    this.instance = undefined;
  }
}
