import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';

import { IconButtonComponent } from '../../kit/buttons';
import type { WidgetDefinition } from '../registry';

/** Edit mode's frame of a widget: delete and settings actions above its right edge while hovered. */
@Component({
  selector: 'display-app-widget-wrapper',
  imports: [IconButtonComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'widget-edit-wrapper' },
  template: `
    <ng-content />
    <div class="widget-actions">
      <pel-icon-button icon="delete" (click)="act($event, 'remove')" />
      @if (definition()?.options?.length) {
        <pel-icon-button icon="settings" (click)="act($event, 'settings')" />
      }
    </div>
  `,
})
export class WidgetWrapperComponent {
  readonly definition = input<WidgetDefinition>();
  readonly removeWidget = output<void>();
  readonly openSettings = output<void>();

  protected act(event: Event, action: 'remove' | 'settings'): void {
    event.preventDefault();
    event.stopPropagation();
    if (action === 'remove') this.removeWidget.emit();
    else this.openSettings.emit();
  }
}
