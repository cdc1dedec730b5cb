import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { MatTooltip } from '@angular/material/tooltip';
import { TranslatePipe } from '@ngx-translate/core';

import { NO_PARTNER_ID, type SimplePlayer } from '../../kit/search/simple-player';
import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import { DBPlayer } from '../../players/records/db-player';
import { LocalDBPlayer } from '../../players/records/local-db-player';
import { StarRatingComponent } from '../../players/widgets/star-rating.component';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { federationBadge } from './federation-badge';

/** One chosen player at the desk: the name, and from the player databases the rating, federation, membership and tags. */
@Component({
  selector: 'app-selected-checkin-db-player',
  imports: [MatTooltip, StarRatingComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './selected-checkin-db-player.component.html',
  styleUrl: './selected-checkin-db-player.component.scss',
})
export class SelectedCheckinDbPlayerComponent {
  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;

  readonly selection = input.required<SimplePlayer>();

  protected readonly noPartner = computed(() => this.selection()._id === NO_PARTNER_ID);
  private readonly record = computed(() => {
    const { source, _id } = this.selection();
    return source ? this.loader.getPlayer(source, _id) : undefined;
  });
  protected readonly shown = computed(() => this.record() ?? this.selection());

  protected readonly localRecord = computed(() => {
    const record = this.record();
    if (LocalDBPlayer.isLocalDBPlayer(record)) return record;
    return DBPlayer.isExternalDBPlayer(record) ? this.loader.getLocalPlayerByRefs([{ source: record.source, _id: record._id }]) : undefined;
  });

  private readonly federationRecord = computed(() => {
    const record = this.record();
    if (DBPlayer.isExternalDBPlayer(record)) return record;
    const ref = this.localRecord()?.refs[0];
    return ref ? this.loader.getExternalPlayer(ref._id, ref.source) : undefined;
  });
  protected readonly federation = computed(() => federationBadge(this.federationRecord()));
}
