import { afterNextRender, afterRenderEffect, ChangeDetectionStrategy, Component, DestroyRef, ElementRef, inject, input, output, signal } from '@angular/core';

/** Scales a screen of `width` by `height` pixels into the space it has, never above 1. */
@Component({
  selector: 'display-app-responsive-preview',
  changeDetection: ChangeDetectionStrategy.OnPush,
  // As wide as the screen it shows, never wider than its space, centred in it.
  host: { class: 'responsive-preview', '[style.width.px]': 'width()' },
  template: `
    <div class="preview-body" [style.width.px]="width()" [style.height.px]="height()" [style.transform]="'scale(' + scale() + ')'">
      <ng-content />
    </div>
  `,
  styles: `
    :host { display: block; position: relative; overflow: hidden; margin: 0 auto; max-width: 100%; aspect-ratio: 16 / 9; }
    .preview-body { position: absolute; top: 0; left: 0; transform-origin: 0 0; }
  `,
})
export class ResponsivePreviewComponent {
  readonly width = input(1920);
  readonly height = input(1080);
  readonly scaleChanged = output<number>();

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;
  protected readonly scale = signal(1);

  constructor() {
    afterRenderEffect(() => {
      this.width();
      this.height();
      this.measure();
    });
    // The box changes size with the window, and also when the page around it lays out anew
    // (a side panel, a dialog's content), which fires no window resize.
    const destroyRef = inject(DestroyRef);
    afterNextRender(() => {
      if (typeof ResizeObserver === 'undefined') return;
      const observer = new ResizeObserver(() => this.measure());
      observer.observe(this.host);
      destroyRef.onDestroy(() => observer.disconnect());
    });
  }

  private measure(): void {
    const next = Math.min(this.host.clientWidth / this.width(), this.host.clientHeight / this.height(), 1) || 1;
    if (next === this.scale()) return;
    this.scale.set(next);
    this.scaleChanged.emit(next);
  }
}
