import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { MatIconModule } from '@angular/material/icon';
import { MatTooltipModule } from '@angular/material/tooltip';
import { TranslatePipe } from '@ngx-translate/core';

import { LinkButtonDirective } from '../buttons';

/** One icon button of the side bar. */
@Component({
  selector: 'app-sidebar-item',
  imports: [LinkButtonDirective, MatIconModule, MatTooltipModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <button
      type="button"
      pelLinkButton
      class="sidebar-item"
      [class.active]="active()"
      [matTooltip]="tooltip() ? (tooltip() | translate) : ''"
      matTooltipPosition="right"
      (click)="onClick($event)"
    >
      <span class="icon-box"><mat-icon>{{ icon() }}</mat-icon></span>
    </button>
  `,
  styles: `
    .sidebar-item { display: block; padding: 0; border: none; background: transparent; cursor: pointer; }
    .icon-box { display: flex; align-items: center; justify-content: center; width: 56px; height: 48px; }
    mat-icon { font-size: 24px; width: 24px; height: 24px; color: var(--nav-drawer-icon-color); }
    .sidebar-item:hover mat-icon, .sidebar-item.active mat-icon { color: var(--accent-on-dark); }
  `,
})
export class SidebarItemComponent {
  readonly icon = input.required<string>();
  readonly active = input.required<boolean>();
  /** Translation key of the text shown beside the icon on hover and focus. */
  readonly tooltip = input<string>();
  // Named like the DOM event on purpose: hosts bind (click), and only this one fires.
  readonly click = output<MouseEvent>();

  onClick(event: MouseEvent): void {
    event.stopPropagation();
    event.preventDefault();
    this.click.emit(event);
  }
}
