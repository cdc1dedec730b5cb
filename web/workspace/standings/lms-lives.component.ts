import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { IconComponent } from '../../kit/buttons/icon.component';

/** Lives left in last one standing: the number while there are any, then a skull. */
@Component({
  selector: 'pel-lms-lives',
  imports: [IconComponent],
  template: `@if (lives() > 0) {
    {{ lives() }}
  } @else {
    <pel-icon class="skull" icon="skull" />
  }`,
  styles: `
    .skull { font-size: 1.1em; vertical-align: middle; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class LmsLivesComponent {
  readonly lives = input(0);
}
