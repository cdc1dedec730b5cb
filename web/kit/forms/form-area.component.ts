import { ChangeDetectionStrategy, Component, input, output } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent } from '../buttons/icon-button.component';

/** A framed area of a form with an optional headline and help button. */
@Component({
  selector: 'pel-form-area',
  imports: [IconButtonComponent, TranslatePipe],
  template: `
    @if (headline() || showHelp()) {
      <header>
        @if (headline()) {
          <h2>{{ headline()! | translate }}</h2>
        }
        <ng-content select=".pel-form-area-header" />
        @if (showHelp()) {
          <pel-icon-button icon="info" size="medium" (click)="helpClicked.emit()" />
        }
      </header>
    }
    <ng-content select="pel-info-box" />
    <form class="pel-form-area"><ng-content /></form>
  `,
  styles: `
    :host { display: block; border: 1px solid var(--mat-sys-outline-variant); border-radius: 8px; padding: 16px; }
    header { display: flex; align-items: center; gap: 8px; }
    h2 { margin: 0; flex: 1; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class FormAreaComponent {
  readonly headline = input<string>();
  readonly showHelp = input(false);

  readonly helpClicked = output<void>();
}
