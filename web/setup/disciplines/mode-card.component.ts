import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { ModeIconComponent } from '../../kit/atoms/mode-icon.component';
import { IconButtonComponent } from '../../kit/buttons';
import type { AppModeConfig } from '../../shell/config/pel-app-config';

/** One tournament mode to choose: a click anywhere on the card selects it. */
@Component({
  selector: 'sf-mode-card',
  imports: [IconButtonComponent, ModeIconComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="head" [class]="'bg-' + mode().color">
      <pel-mode-icon class="icon" [mode]="mode().name" />
      <div class="title" [innerHTML]="'COMMON-MODES-' + mode().name + '-HTML' | translate"></div>
    </div>
    <div class="actions"><pel-icon-button icon="play_arrow" size="medium" /></div>
  `,
  styles: `
    :host { display: flex; flex-direction: column; width: 175px; height: 193px; cursor: pointer; border-radius: 12px; overflow: hidden; background: var(--card-background, #fff); box-shadow: 0 1px 3px rgb(0 0 0 / 16%); }
    .head { position: relative; height: 145px; color: #fff; }
    .icon { position: absolute; right: 22px; top: 20px; }
    .title { position: absolute; left: 16px; bottom: 12px; font-weight: 700; font-stretch: condensed; font-size: 20px; line-height: 1.1; }
    .actions { height: 48px; display: flex; justify-content: flex-end; align-items: center; padding-right: 4px; }
  `,
  host: { '(click)': 'start.emit(mode().name)', '[attr.data-mode]': 'mode().name' },
})
export class ModeCardComponent {
  readonly mode = input.required<AppModeConfig>();
  readonly start = output<string>();
  readonly openExplanation = output<string>();
}
