import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconComponent } from '../../kit/buttons/icon.component';

/** A framed line of information or warning. */
@Component({
  selector: 'pel-info-box',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [IconComponent, TranslatePipe],
  template: `<pel-icon [icon]="type() === 'warn' ? 'report_problem' : 'info'" /><span>{{ message() | translate }}</span>`,
  styles: `
    :host {
      display: flex; align-items: center; gap: 8px; width: 100%; box-sizing: border-box; padding: 12px; border-radius: 8px;
      border: 1px solid var(--secondary-accent, #ff9800);
      background: color-mix(in srgb, var(--secondary-accent, #ff9800) 10%, transparent);
      font-size: 14px; font-weight: 500;
    }
  `,
})
export class InfoBoxComponent {
  readonly type = input<'info' | 'warn'>('info');
  readonly message = input.required<string>();
}
