import { ChangeDetectionStrategy, Component, ElementRef, effect, input, signal, viewChild } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { ChangelogImage } from './changelog';

/** The pictures of one release, one at a time, wrapping at both ends. */
@Component({
  selector: 'pel-changelog-carousel',
  imports: [TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './changelog-carousel.component.html',
  styleUrl: './changelog-carousel.component.scss',
})
export class ChangelogCarouselComponent {
  readonly images = input<ChangelogImage[]>([]);
  readonly version = input<string>('');
  readonly basePath = input<string>('');

  protected readonly index = signal(0);
  protected readonly offset = signal(0);
  private readonly container = viewChild<ElementRef<HTMLElement>>('container');

  constructor() {
    effect(() => {
      if (this.images().length > 0) this.move(0);
    });
  }

  previous(): void {
    this.move(this.index() - 1);
  }

  next(): void {
    this.move(this.index() + 1);
  }

  move(index: number): void {
    const container = this.container()?.nativeElement;
    const count = this.images().length;
    if (!container || count === 0) return;
    const target = index >= 0 ? index % count : count - 1;
    this.index.set(target);
    this.offset.set(target * container.clientWidth);
  }
}
