import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';

import { KIT_EDITION } from '../kit-ports';
import { ModeIconComponent } from './mode-icon.component';

/** A mode's icon in white on a circle of the mode's colour; nothing for a mode the edition does not offer. */
@Component({
  selector: 'pel-circle-mode-icon',
  imports: [ModeIconComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (modeConfig(); as config) {
      <div
        class="pel-circle-mode-icon"
        [class]="'bg-' + config.color"
        [style.width.px]="size()"
        [style.height.px]="size()"
        [style.border-width.px]="borderSize()"
      >
        <pel-mode-icon
          [mode]="config.icon"
          [style.width.px]="iconSize()"
          [style.height.px]="iconSize()"
          [style.top.px]="effectivePadding()"
          [style.left.px]="effectivePadding()"
        />
      </div>
    }
  `,
  styles: `
    .pel-circle-mode-icon { position: relative; box-sizing: border-box; border-radius: 50%; border-style: solid; border-color: white; }
    pel-mode-icon { position: absolute; color: white; }
  `,
})
export class CircleModeIconComponent {
  private readonly appConfig = inject(KIT_EDITION);
  readonly modeName = input.required<string>();
  readonly size = input.required<number>();
  readonly padding = input<number>();
  readonly borderSize = input<number>(0);

  readonly modeConfig = computed(() => this.appConfig.getModeConfig(this.modeName()));
  readonly effectivePadding = computed(() => this.padding() ?? Math.round(this.size() * 0.1));
  readonly iconSize = computed(() => this.size() - 2 * this.effectivePadding() - 2 * this.borderSize());
}
