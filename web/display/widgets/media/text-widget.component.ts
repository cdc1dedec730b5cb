import {
  afterRenderEffect,
  ChangeDetectionStrategy,
  Component,
  computed,
  DestroyRef,
  ElementRef,
  inject,
  input,
  signal,
  viewChild,
} from '@angular/core';

import type { DisplayWidget } from '../../config';
import { TEXT } from '../../registry';
import { fittedFontSize, type FitMode } from './text-fit';

const RESIZE_QUIET_MS = 150;

const defaultOf = (property: string): unknown => TEXT.options!.find((option) => option.property === property)!.default;

/** A fixed text that fits itself into its box. */
@Component({
  selector: 'display-app-text-widget',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="text-widget" [class]="'align-' + option('verticalAlign')" #box>
      <span
        #text
        [class]="option('fontFamily') + ' color-' + option('color')"
        [style.font-size.px]="appliedSize()"
        [style.text-align]="option('align')"
        [style.font-weight]="option('bold')"
        >{{ content() }}</span
      >
    </div>
  `,
})
export class TextWidgetComponent {
  readonly config = input.required<DisplayWidget>();

  private readonly box = viewChild.required<ElementRef<HTMLElement>>('box');
  private readonly text = viewChild.required<ElementRef<HTMLElement>>('text');
  private readonly resized = signal(0);
  protected readonly appliedSize = signal(24);
  protected readonly content = computed(() => String(this.config().options?.['content'] ?? ''));
  private readonly fontSize = computed(() => Number(this.option('fontSize')) || 24);

  constructor() {
    afterRenderEffect(() => {
      this.resized();
      this.fit(this.option('fitMode') as FitMode, this.fontSize(), this.content(), this.option('fontFamily'), this.option('bold'));
    });
    const destroyRef = inject(DestroyRef);
    let timer: ReturnType<typeof setTimeout> | undefined;
    queueMicrotask(() => {
      if (destroyRef.destroyed) return;
      const observer = new ResizeObserver(() => {
        clearTimeout(timer);
        timer = setTimeout(() => this.resized.update((n) => n + 1), RESIZE_QUIET_MS);
      });
      observer.observe(this.box().nativeElement);
      destroyRef.onDestroy(() => {
        observer.disconnect();
        clearTimeout(timer);
      });
    });
    void document.fonts?.ready.then(() => !destroyRef.destroyed && this.resized.update((n) => n + 1));
  }

  /** A missing or empty option falls back to its default. */
  protected option(property: string): unknown {
    const value = this.config().options?.[property];
    return value === undefined || value === null || value === '' ? defaultOf(property) : value;
  }

  private fit(mode: FitMode, fontSize: number, ..._changes: unknown[]): void {
    const box = this.box().nativeElement;
    const text = this.text().nativeElement;
    const bounds = { width: box.clientWidth, height: box.clientHeight };
    const fits = (size: number) => {
      text.style.fontSize = `${size}px`;
      return text.scrollWidth <= bounds.width + 1 && text.scrollHeight <= bounds.height + 1;
    };
    const size = fittedFontSize({ mode, fontSize, current: this.appliedSize(), box: bounds }, fits);
    text.style.fontSize = `${size}px`;
    this.appliedSize.set(size);
  }
}
