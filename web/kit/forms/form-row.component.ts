import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

/** A form row: a label block on the left, the control on the right. */
@Component({
  selector: 'pel-form-row',
  imports: [TranslatePipe],
  template: `
    @if (label() || explanation()) {
      <div class="label-block">
        @if (label()) {
          <div class="label">{{ label() | translate }}</div>
        }
        @if (explanation()) {
          <div class="explanation">{{ explanation() | translate }}</div>
        }
      </div>
    }
    <div class="content"><ng-content /></div>
  `,
  styles: `
    :host { display: flex; gap: 16px; align-items: center; }
    .label-block { flex: 1; }
    .explanation { font-size: 12px; opacity: 0.7; }
    .content { flex: 1; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class FormRowComponent {
  readonly label = input('');
  readonly explanation = input('');
}
