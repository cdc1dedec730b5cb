import { ChangeDetectionStrategy, Component, computed, input, output } from '@angular/core';
import { MatIconModule } from '@angular/material/icon';
import { RouterLink, RouterLinkActive } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';

/** A link in the header's navigation row. */
export interface HeaderNavItem {
  /** Translation key. */
  label: string;
  link: string | unknown[];
  hidden?: boolean;
}

/** Centred over the whole header bar. */
@Component({ selector: 'pel-header-center', template: `<ng-content />`, host: { class: 'pel-header-center' } })
export class HeaderCenterComponent {}

/** Lines its children up at the end of the header bar. */
@Component({
  selector: 'pel-header-actions',
  template: `<ng-content />`,
  host: { class: 'pel-header-actions' },
  styles: `:host { display: flex; align-items: center; gap: 16px; margin-left: auto; }`,
})
export class HeaderActionsComponent {}

/** The page header: tabs, headline, centre and action slots, navigation row, then the scrolling page. */
@Component({
  selector: 'pel-header',
  imports: [MatIconModule, RouterLink, RouterLinkActive, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './header.component.html',
  styleUrl: './header.component.scss',
})
export class HeaderComponent {
  readonly showHeadline = input(true);
  readonly headline = input('');
  readonly subHeadline = input('');
  readonly navItems = input<HeaderNavItem[]>([]);
  readonly disableTranslation = input(false);
  readonly showBackButton = input(false);
  readonly back = output<void>();

  readonly visibleNavItems = computed(() => this.navItems().filter((item) => !item.hidden));

  onHeadlineClick(): void {
    if (this.showBackButton()) this.back.emit();
  }
}
