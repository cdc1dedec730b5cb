import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';

import type { DisplayWidget } from '../../config';
import type { DisplayWidgetControlValues } from '../../channel/display-channel-messages';
import { REGISTRATION_LIST, resolveWidgetConfig } from '../../registry';
import { AbstractTournamentService } from '../../../shell/engine';
import { AlphabeticalListComponent, NumberedListComponent } from './registration-lists.component';

/** Who is registered: alphabetically in letter blocks, or numbered per discipline. */
@Component({
  selector: 'display-app-registration-list',
  imports: [AlphabeticalListComponent, NumberedListComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div
      class="registration-list"
      [class]="'color-' + options()['textColor']"
      [style.font-size.px]="options()['fontSize']"
      [style.--line-height.px]="options()['rowHeight'] || 48"
      [style.--num-columns]="options()['columnCount']"
    >
      @if (alphabetical()) {
        <display-app-alphabetical-list [tournamentId]="tournamentId()" [columnCount]="$any(options()['columnCount'])" />
      } @else {
        <display-app-numbered-list [tournamentId]="tournamentId()" [columnCount]="$any(options()['columnCount'])" />
      }
    </div>
  `,
})
export class RegistrationListComponent {
  readonly config = input.required<DisplayWidget>();
  readonly displayWidgetControlValues = input<DisplayWidgetControlValues>({});

  protected readonly tournamentId = toSignal(inject(AbstractTournamentService).currentTournamentId$, { initialValue: '' });
  protected readonly options = computed(() => resolveWidgetConfig(REGISTRATION_LIST, this.config(), this.displayWidgetControlValues()).options);
  protected readonly alphabetical = computed(() => String(this.options()['sort']).startsWith('byName'));
}
