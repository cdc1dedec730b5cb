import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';

import { KIT_EDITION, KIT_LOGGER, KIT_THEME, type KitImage } from '../kit-ports';

export type ThemeImageLimit = 'height' | 'width' | 'both';

/** An edition image, or a given one, in its light or dark variant; follows every theme switch. */
@Component({
  selector: 'pel-theme-image',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '[class]': '"limit-" + limit()' },
  template: `
    @if (url(); as src) {
      @if (image()?.link; as link) {
        <a [href]="link" target="_blank" rel="noopener noreferrer">
          <img [src]="src" [alt]="altText()" [style.object-fit]="objectFit()" />
        </a>
      } @else {
        <img [src]="src" [alt]="altText()" [style.object-fit]="objectFit()" />
      }
    }
  `,
  styles: `
    :host { display: inline-block; }
    a { display: contents; }
    :host.limit-height img, :host.limit-both img { height: 100%; }
    :host.limit-width img, :host.limit-both img { width: 100%; }
  `,
})
export class ThemeImageComponent {
  private readonly log = inject(KIT_LOGGER)('ThemeImageComponent');
  private readonly appConfig = inject(KIT_EDITION);
  private readonly dark = toSignal(inject(KIT_THEME).darkMode$, { initialValue: false });

  readonly imageId = input('');
  readonly override = input<KitImage>();
  readonly alt = input('');
  readonly objectFit = input('contain');
  readonly limit = input<ThemeImageLimit>('height');

  readonly image = computed(() => this.override() ?? (this.imageId() ? this.appConfig.getImage(this.imageId()) : undefined));

  readonly url = computed(() => {
    const override = this.override();
    const dark = this.dark();
    if (override) return dark ? override.darkMode : override.lightMode;
    const id = this.imageId();
    if (!id) return undefined;
    try {
      return this.appConfig.getImageUrl(id, dark);
    } catch (error) {
      this.log.warn('Error getting image url for key:', id, error);
      return undefined;
    }
  });

  readonly altText = computed(() => this.alt() || this.image()?.alt || '');
}
