import { ChangeDetectionStrategy, Component, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import {
  AddCourtsChangeDetailsComponent,
  AddEntriesChangeDetailsComponent,
  AnnounceMatchesChangeDetailsComponent,
  PauseEntryChangeDetailsComponent,
  UpdateMatchChangeDetailsComponent,
  type ChangeRecord,
} from './change-details.components';

/** The translated title of one change and, for seven change names, what it changed. */
@Component({
  selector: 'app-change-info',
  imports: [
    TranslatePipe,
    AddEntriesChangeDetailsComponent,
    AddCourtsChangeDetailsComponent,
    UpdateMatchChangeDetailsComponent,
    AnnounceMatchesChangeDetailsComponent,
    PauseEntryChangeDetailsComponent,
  ],
  template: `
    <div class="title">{{ 'SYNC-CHANGE-' + change().change | translate }}</div>
    @switch (change().change) {
      @case ('ADD_ENTRIES') {
        <app-add-entries-change-details [change]="change()" />
      }
      @case ('ADD_COURTS') {
        <app-add-courts-change-details [change]="change()" />
      }
      @case ('UPDATE_MATCH') {
        <app-update-match-change-details [change]="change()" />
      }
      @case ('ANNOUNCE_MATCHES') {
        <app-announce-matches-change-details [change]="change()" />
      }
      @case ('UNANNOUNCE_MATCHES') {
        <app-announce-matches-change-details [change]="change()" />
      }
      @case ('PAUSE_ENTRY') {
        <app-pause-entry-change-details [change]="change()" />
      }
      @case ('UNPAUSE_ENTRY') {
        <app-pause-entry-change-details [change]="change()" />
      }
    }
  `,
  styles: `
    :host { display: block; }
    .title { font-size: 14px; font-weight: 500; }
  `,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class ChangeInfoComponent {
  readonly change = input.required<ChangeRecord>();
}
