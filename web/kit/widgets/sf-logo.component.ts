import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';

import { KIT_EDITION } from '../kit-ports';

/**
 * The table-soccer edition's word-mark: a standing figure, two accent bars and the letters. The
 * compact form keeps the first letter, with the figure beside it.
 */
@Component({
  selector: 'sf-logo',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { '[class.compact]': '!wide()' },
  template: `
    <svg viewBox="0 0 108 35" width="108" height="35" [attr.aria-label]="name">
      <g class="bars">
        <rect class="bar" x="2" y="1" width="16" height="3" rx="1.5" />
        <rect class="bar" x="20" y="1" width="16" height="3" rx="1.5" />
      </g>
      <g class="figure">
        <circle cx="6" cy="11" r="3" />
        <rect x="4" y="15" width="4" height="12" rx="2" />
        <rect x="2" y="27" width="8" height="3" rx="1.5" />
      </g>
      <text class="first" x="14" y="30">{{ name.charAt(0) }}</text>
      <text class="rest" x="30" y="30">{{ name.slice(1) }}</text>
    </svg>
  `,
  styles: `
    :host { display: inline-block; width: 108px; height: 35px; }
    // The compact form (letter and figure) is as wide as what it shows, so a narrow bar centres it.
    :host.compact { width: 38px; }
    svg { overflow: visible; fill: currentColor; }
    text { font-size: 22px; font-weight: 700; }
    .bar { fill: var(--secondary-accent); }
    .bars, .figure, .rest { transition: transform 0.2s ease-in-out, opacity 0.2s ease-in-out; transform-box: fill-box; }
    .bars { transform-origin: left center; }
    :host.compact .rest { transform: translateX(-24px); opacity: 0; }
    :host.compact .figure { transform: translateX(24px); }
    :host.compact .bars { transform: scaleX(0.4); }
  `,
})
export class SfLogoComponent {
  readonly wide = input(false);
  readonly name = inject(KIT_EDITION).getAppName();
}
