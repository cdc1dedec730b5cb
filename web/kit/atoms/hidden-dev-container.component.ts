import { ChangeDetectionStrategy, Component, signal } from '@angular/core';

/** Developer content, shown only while Alt or "d" is held down anywhere in the window. */
@Component({
  selector: 'pel-hidden-dev-container',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: {
    '(window:keydown)': 'onKeyDown($event)',
    '(window:keyup)': 'visible.set(false)',
  },
  template: `
    @if (visible()) {
      <ng-content />
    }
  `,
})
export class HiddenDevContainerComponent {
  readonly visible = signal(false);

  onKeyDown(event: KeyboardEvent): void {
    if (event.altKey || event.key === 'd') this.visible.set(true);
  }
}
