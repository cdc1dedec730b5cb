import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';

const ELIMINATION_ICON = 'shared-assets/img/modes/elimination.svg';

/** The symbol "icon" of a mode's SVG file, drawn in the current text colour. */
@Component({
  selector: 'pel-mode-icon',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <svg viewBox="0 0 48 48" [class.shift-left]="shiftLeft()">
      <use [attr.href]="reference()" />
    </svg>
  `,
  styles: `
    :host { display: inline-block; width: 48px; height: 48px; color: inherit; }
    svg { width: 100%; height: 100%; fill: currentColor; }
    svg.shift-left { transform: translateX(-16.6%); }
  `,
})
export class ModeIconComponent {
  readonly mode = input<string>();
  readonly align = input<string>('center');
  readonly reference = computed(() => (this.mode() ? this.mode() + '#icon' : null));
  /** The elimination drawing sits off centre in its file. */
  readonly shiftLeft = computed(() => this.mode() === ELIMINATION_ICON && this.align() === 'center');
}
