import { ChangeDetectionStrategy, Component, effect, ElementRef, inject, input } from '@angular/core';

import { ICON_CORRECTIONS, svgIconMarkup, type IconCorrection } from './icon-set';

/** Draws a kit icon as inline vector image, any other name as a Material Icons ligature. */
@Component({
  selector: 'pel-icon',
  template: '',
  styles: `
    :host { display: inline-flex; align-items: center; justify-content: center; line-height: 1; }
    :host(.pel-svg-icon) { width: 1em; height: 1em; font-size: 1.5rem; }
  `,
  host: {
    '[class.pel-svg-icon]': 'isSvg()',
    '[class.material-icons]': '!isSvg()',
    '[class.filled]': 'filled()',
  },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class IconComponent {
  readonly icon = input.required<string>();
  readonly filled = input(false);

  readonly corrections: Readonly<Record<string, IconCorrection>> = ICON_CORRECTIONS;

  private readonly host: HTMLElement = inject(ElementRef).nativeElement;

  constructor() {
    effect(() => this.draw(this.icon()));
  }

  protected isSvg(): boolean {
    return this.corrections[this.icon()]?.isSvg === true;
  }

  private draw(name: string): void {
    const correction = this.corrections[name];
    this.host.setAttribute('style', correction?.css ?? '');
    if (!correction?.isSvg) {
      this.host.textContent = name;
      return;
    }
    const markup = svgIconMarkup(name);
    if (markup === undefined) {
      console.warn(`Custom icon not found: ${name}`);
      return;
    }
    // The markup is one of the kit's own constant images, never outside input.
    this.host.innerHTML = markup;
  }
}
