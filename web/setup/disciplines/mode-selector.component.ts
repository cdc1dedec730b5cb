import { ChangeDetectionStrategy, Component, inject, output } from '@angular/core';

import { IconComponent } from '../../kit/buttons';
import { AppConfigService } from '../../shell/config';
import type { AppModeConfig } from '../../shell/config/pel-app-config';
import { ModeCardComponent } from './mode-card.component';

/** The edition's offered modes as cards. */
@Component({
  selector: 'app-mode-selector',
  imports: [IconComponent, ModeCardComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="grid" [class.narrow]="modes.length <= 6">
      @for (mode of modes; track mode.name) {
        <sf-mode-card [mode]="mode" (start)="selectMode($event)" />
      }
      @if (modes.length > 4 && modes.length % 2 === 1) {
        <div class="placeholder"><pel-icon icon="favorite" /></div>
      }
    </div>
  `,
  styles: `
    .grid { display: flex; flex-wrap: wrap; justify-content: center; gap: 32px; max-width: 850px; margin: 0 auto; }
    .grid.narrow { max-width: 600px; }
    .placeholder { width: 175px; height: 193px; display: flex; align-items: center; justify-content: center; color: var(--muted-foreground); font-size: 40px; }
  `,
})
export class ModeSelectorComponent {
  readonly modes = inject(AppConfigService).getAvailableModes();
  private readonly appConfig = inject(AppConfigService);
  readonly modeSelected = output<AppModeConfig>();

  selectMode(name: string): void {
    const mode = this.appConfig.getModeConfig(name);
    if (mode) this.modeSelected.emit(mode);
  }
}
