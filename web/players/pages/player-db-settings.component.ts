import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { FormsModule } from '@angular/forms';
import { Router } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';

import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';

const DEFAULT_COLUMNS = ['player', 'rating', 'member', 'tags', 'comment'];

/** Sets the local player database up: linking, rating and membership. */
@Component({
  selector: 'app-settings',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [FormsModule, TranslatePipe],
  styleUrl: './player-db-settings.component.scss',
  templateUrl: './player-db-settings.component.html',
})
export class PlayerDbSettingsComponent {
  private readonly log = Logger.get('PlayerDbSettingsComponent');
  private readonly settings = inject(USER_SETTINGS_SERVICE);
  private readonly router = inject(Router);
  protected readonly form: LocalDatabaseSettings = {
    useExternalDatabase: false,
    usePlayerRating: false,
    useMemberStatus: false,
    useMemberId: false,
    tableColumns: DEFAULT_COLUMNS,
    ...this.settings.localPlayerDBSettings(),
  };

  protected async save(): Promise<void> {
    try {
      await this.settings.saveLocalPlayerDBSettings({ ...this.form, useMemberId: this.form.useMemberStatus && this.form.useMemberId });
      const enabled = this.settings.enabledPlayerDBs();
      if (!enabled.includes('local')) await this.settings.setEnabledPlayerDBs(['local', ...enabled]);
      await this.router.navigate(['/player-db']);
    } catch (error) {
      this.log.error('Error saving player database settings', error);
    }
  }
}
