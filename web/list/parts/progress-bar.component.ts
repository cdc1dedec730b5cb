import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';

@Component({
  selector: 'pel-progress-bar',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `<div class="fill" [style.width.%]="percent()"></div>`,
  styles: `
    :host {
      display: block;
      height: 8px;
      border-radius: 4px;
      overflow: hidden;
      background: rgba(127, 127, 127, 0.2);
    }
    .fill {
      height: 100%;
      background: var(--mat-sys-primary, #4657bb);
      transition: width 0.2s;
    }
  `,
})
export class ProgressBarComponent {
  readonly max = input.required<number>();
  readonly current = input.required<number>();
  protected readonly percent = computed(() => {
    const max = this.max();
    return max > 0 ? Math.min(100, (this.current() / max) * 100) : 0;
  });
}
