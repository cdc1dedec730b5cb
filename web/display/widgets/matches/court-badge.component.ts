import { ChangeDetectionStrategy, Component, input } from '@angular/core';

/** The arrow-shaped court badge in the active-match colour, with the court name over it. */
@Component({
  selector: 'display-app-court-badge',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <svg class="court-shape" viewBox="0 0 99 65" preserveAspectRatio="none" aria-hidden="true">
      <path d="M0 0 H68 Q72 0 75 3 L97 29 Q99 32.5 97 36 L75 62 Q72 65 68 65 H0 Z" />
    </svg>
    <span class="court-name">{{ name() }}</span>
  `,
})
export class CourtBadgeComponent {
  readonly name = input('');
}
