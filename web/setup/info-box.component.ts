import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconComponent } from '../kit/buttons';

/** A notice in the flow of a setup page. */
@Component({
  selector: 'pel-info-box',
  imports: [IconComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<pel-icon [icon]="type() === 'warn' ? 'warning' : 'info'" /><span class="message">{{ message() | translate: params() }}</span>`,
  styles: `
    :host { display: flex; gap: 8px; align-items: center; padding: 12px 16px; border-radius: 8px; background: var(--secondary-light-background); }
    :host(.warn) { background: rgb(255 176 32 / 18%); }
  `,
  host: { '[class.warn]': "type() === 'warn'" },
})
export class InfoBoxComponent {
  readonly type = input<'warn' | 'info'>('info');
  readonly message = input.required<string>();
  readonly params = input<Record<string, unknown>>({});
}
