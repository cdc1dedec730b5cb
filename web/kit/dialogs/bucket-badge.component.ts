import { ChangeDetectionStrategy, Component, input } from '@angular/core';

/** A small square in a palette colour ("bg-modi-" classes of the style sheet) holding a code. */
@Component({
  selector: 'pel-bucket-badge',
  template: '{{ code() }}',
  styles: `
    :host { display: inline-flex; align-items: center; justify-content: center; width: 21px; height: 21px;
      border-radius: 4px; color: #fff; font-weight: 700; font-size: 12px; }
    /* The global sheet colours the palette names only; "muted" takes the theme's muted text colour. */
    :host(.bg-modi-muted) { background-color: var(--foreground-fg-muted); }
  `,
  host: { '[class]': "'bg-modi-' + color()" },
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class BucketBadgeComponent {
  /** A palette colour name or "muted". */
  readonly color = input.required<string>();
  readonly code = input.required<string | number>();
}
