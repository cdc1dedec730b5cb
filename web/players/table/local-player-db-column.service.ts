import { computed, inject, Injectable } from '@angular/core';

import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { activatedTableColumns, availableTableColumns } from './player-table-column';

/** Which columns the player table may show and which the user chose, both kept in the user settings. */
@Injectable({ providedIn: 'root' })
export class LocalPlayerDbColumnService {
  private readonly log = Logger.get('LocalPlayerDbColumnService');
  private readonly settings = inject(USER_SETTINGS_SERVICE);

  readonly availableTableColumns = computed(() => availableTableColumns(this.settings.localPlayerDBSettings()));
  readonly activatedTableColumns = computed(() => activatedTableColumns(this.settings.localPlayerDBSettings()));

  async saveTableColumns(columns: readonly string[]): Promise<void> {
    try {
      await this.settings.saveLocalPlayerDBTableColumns(columns.filter((column) => column !== 'player'));
    } catch (error) {
      this.log.error('Error saving table columns', error);
    }
  }
}
