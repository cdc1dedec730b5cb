import { ChangeDetectionStrategy, Component, computed, inject, input, output } from '@angular/core';
import { MatTooltip } from '@angular/material/tooltip';
import { TranslatePipe } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { PLAYER_DB_LOADER_SERVICE } from '../player-db-tokens';
import { InfoBoxComponent } from '../widgets/info-box.component';
import { CATEGORY_NAMES, CATEGORY_SHORT_NAMES } from '../widgets/player-labels';

export type ExternalRecordState = 'found' | 'missing' | 'loading' | 'unavailable';

/** A linked federation record: its fields, or whether it is gone, still loading or out of reach. */
@Component({
  selector: 'app-external-player-details',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [ButtonComponent, InfoBoxComponent, MatTooltip, TranslatePipe],
  styleUrls: ['../widgets/player-tags.scss', './external-player-details.component.scss'],
  templateUrl: './external-player-details.component.html',
})
export class ExternalPlayerDetailsComponent {
  readonly playerRef = input.required<{ _id: string; source: string }>();
  readonly headline = input<string>();
  readonly showUnlinkButton = input(false);
  readonly unlinkClicked = output<void>();

  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  private readonly settings = inject(USER_SETTINGS_SERVICE);
  protected readonly categoryName = (category: string) => CATEGORY_NAMES[category] ?? category;
  protected readonly categoryShortName = (category: string) => CATEGORY_SHORT_NAMES[category] ?? category;

  private readonly databaseLoaded = computed(() => this.loader.loadedExternalDatabases().includes(this.playerRef().source));
  protected readonly player = computed(() => {
    if (!this.databaseLoaded()) return undefined;
    const ref = this.playerRef();
    return this.loader.getExternalPlayer(ref._id, ref.source);
  });
  /** Federation files do not always carry the categories. */
  protected readonly categories = computed(() => this.player()?.categories ?? []);
  protected readonly state = computed<ExternalRecordState>(() => {
    if (this.player()) return 'found';
    if (this.databaseLoaded()) return 'missing';
    return this.settings.availablePlayerDBs().includes(this.playerRef().source) ? 'loading' : 'unavailable';
  });
}
