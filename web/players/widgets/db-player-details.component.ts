import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { SearchItem } from '../../kit/search/search-item';
import type { SimplePlayer } from '../../kit/search/simple-player';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { PLAYER_DB_LOADER_SERVICE } from '../player-db-tokens';
import { DBPlayer } from '../records/db-player';
import { LocalDBPlayer } from '../records/local-db-player';
import { DbPlayerTagsComponent } from './db-player-tags.component';
import { InfoBoxComponent } from './info-box.component';
import { StarRatingComponent } from './star-rating.component';

/** The chosen search result in full: the local player with its rating and tags, and the federation record. */
@Component({
  selector: 'app-db-player-details',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [DbPlayerTagsComponent, InfoBoxComponent, StarRatingComponent, TranslatePipe],
  styleUrls: ['./player-tags.scss', './db-player-details.component.scss'],
  templateUrl: './db-player-details.component.html',
})
export class DbPlayerDetailsComponent {
  readonly selection = input.required<SearchItem<SimplePlayer>>();
  readonly showExistingPlayerWarning = input(false);

  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;

  private readonly record = computed(() => {
    const player = this.selection().data;
    return player?.source ? this.loader.getPlayer(player.source, player._id) : undefined;
  });

  protected readonly shown = computed(() => this.record() ?? this.selection().data);

  protected readonly localPlayer = computed(() => {
    const record = this.record();
    if (LocalDBPlayer.isLocalDBPlayer(record)) return record;
    if (DBPlayer.isExternalDBPlayer(record)) return this.loader.getLocalPlayerByRefs([{ source: record.source, _id: record._id }]);
    return undefined;
  });

  protected readonly external = computed(() => {
    const record = this.record();
    if (DBPlayer.isExternalDBPlayer(record)) return { record, missing: false };
    const ref = this.localPlayer()?.refs[0];
    if (!ref) return { record: undefined, missing: false };
    const found = this.loader.getExternalPlayer(ref._id, ref.source);
    return { record: found, missing: !found && this.loader.loadedExternalDatabases().includes(ref.source) };
  });
}
