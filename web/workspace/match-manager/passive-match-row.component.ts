import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';
import { switchMap } from 'rxjs';

import type { MatchId } from '../../store/records/entities';
import { EntryNameComponent } from '../entry-name/entry-name.component';
import { injectTournaments } from '../workspace-engine';
import { injectMatchLabels } from './match-row-labels';

/** A read-only row of a match that could go on a court. */
@Component({
  selector: 'app-passive-match-row',
  imports: [EntryNameComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="match-table-row">
      <div class="cell court"><span class="badge" [class.empty]="!labels.courtNames()">{{ labels.courtNames() }}</span></div>
      <div class="cell group"><span>{{ labels.groupLabel() }}</span></div>
      <div class="cell round"><span>{{ labels.roundLabel() }}</span></div>
      <div class="cell match">
        @if (match(); as m) {
          <div class="side left"><app-entry-name [entryId]="$any(m.entries[0])" [interactive]="false" align="right" /></div>
          <div class="centre">{{ 'COMMON-VS' | translate }}</div>
          <div class="side right"><app-entry-name [entryId]="$any(m.entries[1])" [interactive]="false" /></div>
        }
      </div>
    </div>
  `,
  styleUrl: './match-table.scss',
})
export class PassiveMatchRowComponent {
  readonly matchId = input.required<MatchId>();
  private readonly streams = injectTournaments().streams;
  readonly match = toSignal(toObservable(this.matchId).pipe(switchMap((id) => this.streams.matchById(id))));
  protected readonly labels = injectMatchLabels(this.match);
}
