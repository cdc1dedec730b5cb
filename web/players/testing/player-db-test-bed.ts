import { expect, vi } from 'vitest';

import { openUserStore } from '../../sync/testing/memory-pouch';
import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';
import { LocalPlayerDbService } from '../local-db/local-player-db.service';
import { LocalDBPlayer } from '../records/local-db-player';
import { TagManager } from '../tags/tag-manager';

export const LOCAL_SETTINGS: LocalDatabaseSettings = {
  useExternalDatabase: true,
  usePlayerRating: true,
  useMemberStatus: true,
  useMemberId: true,
  tableColumns: [],
};

/** A signed-in user store in memory with the local player database on top of it. */
export async function localPlayerDb({ setUp = true }: { setUp?: boolean } = {}) {
  const opened = openUserStore();
  opened.signIn();
  if (setUp) await opened.store.saveUserSettings({ enabledPlayerDatabases: ['local'], theme: 'system', localDatabaseSettings: LOCAL_SETTINGS });
  const tags = new TagManager();
  const saveErrors: unknown[] = [];
  const local = new LocalPlayerDbService({ store: opened.store, tags, showSaveError: (error) => saveErrors.push(error) });
  if (setUp) await vi.waitFor(() => expect(opened.store.userSettings().localDatabaseSettings).toBeDefined());
  return {
    ...opened,
    local,
    tags,
    saveErrors,
    async close() {
      local.close();
      await opened.store.close();
    },
  };
}

export const player = (id: string, fields: Partial<LocalDBPlayer> = {}): LocalDBPlayer => ({ ...LocalDBPlayer.withoutRef(id), ...fields });
