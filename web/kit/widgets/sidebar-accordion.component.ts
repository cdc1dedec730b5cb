import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { MatIconModule } from '@angular/material/icon';
import { TranslatePipe } from '@ngx-translate/core';

import { accordionState } from './accordion-state';

/** A side-bar section that folds away under its header. */
@Component({
  selector: 'pel-sidebar-accordion',
  imports: [MatIconModule, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <button type="button" class="pel-sidebar-accordion-header" (click)="state.toggle()">
      <mat-icon>{{ state.open() ? 'expand_more' : 'expand_less' }}</mat-icon>
      <span class="headline">{{ headline() | translate }}</span>
      @if (titleSuffix()) {
        <span class="suffix">{{ titleSuffix() }}</span>
      }
    </button>
    @if (state.open()) {
      <ng-content />
    }
  `,
  styles: `
    :host { display: block; }
    .pel-sidebar-accordion-header {
      display: flex; align-items: center; gap: 4px; width: 100%; height: 40px; padding: 0 8px;
      border: none; background: transparent; color: inherit; font: inherit; cursor: pointer; text-align: left;
    }
    .headline { flex: 1; }
    .suffix { font-weight: bold; }
  `,
})
export class SidebarAccordionComponent {
  readonly headline = input('');
  readonly titleSuffix = input('');
  readonly open = input(true);
  readonly openChange = output<boolean>();
  readonly state = accordionState(this.open, this.openChange);
}
