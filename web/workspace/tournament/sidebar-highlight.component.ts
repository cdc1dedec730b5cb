import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { MatIconModule } from '@angular/material/icon';
import { MatTooltipModule } from '@angular/material/tooltip';
import { TranslatePipe } from '@ngx-translate/core';

/** One item of the side bar's highlight strip. */
@Component({
  selector: 'app-sidebar-highlight-item',
  imports: [MatIconModule, MatTooltipModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <button type="button" class="highlight-box" [matTooltip]="tooltip() | translate" matTooltipPosition="right" (click)="onClick($event)">
      <mat-icon [class.active]="active()">{{ icon() }}</mat-icon>
    </button>
  `,
  styles: `
    .highlight-box { display: flex; align-items: center; justify-content: center; box-sizing: border-box;
      width: 40px; height: 40px; padding: 8px; border: none; background: transparent; cursor: pointer; }
    mat-icon { color: var(--foreground-fg-emphasis-light); }
    .highlight-box:hover mat-icon, mat-icon.active { color: var(--foreground-fg-emphasis); }
  `,
})
export class SidebarHighlightItemComponent {
  readonly icon = input.required<string>();
  readonly active = input(false);
  /** Translation key of the text shown beside the icon on hover and focus. */
  readonly tooltip = input.required<string>();
  // Named like the DOM event on purpose: hosts bind (click), and only this one fires.
  readonly click = output<MouseEvent>();

  onClick(event: MouseEvent): void {
    event.stopPropagation();
    event.preventDefault();
    this.click.emit(event);
  }
}

@Component({
  selector: 'app-sidebar-highlight-separator',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: '',
  styles: `
    :host { display: block; height: 2px; width: 18px; margin: 6px 11px; border-radius: 1px;
      background: var(--foreground-fg-emphasis-light); }
  `,
})
export class SidebarHighlightSeparatorComponent {}
