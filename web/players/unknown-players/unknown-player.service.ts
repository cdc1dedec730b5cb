import type { Observable } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { UnknownPlayersDocument } from '../../sync/user-documents/player-documents';
import type { UserDocumentIds } from '../../sync/user-documents/user-document-ids';
import type { UserSettings } from '../../sync/user-documents/user-settings';
import { reviewLists, type ReviewLookups, type UnknownPlayersList } from './unknown-player';
import { unknownPlayersOfTournament, type UnknownPlayersReader } from './unknown-players-of-tournament';

/** What the unknown-player lists need of the user document store. */
export interface UnknownPlayersStore {
  readonly unknownPlayersUpdate$: Observable<void>;
  getUnknownPlayers(): Promise<UnknownPlayersDocument[]>;
  deleteUnknownPlayers(id: string): Promise<void>;
  deleteSingleUnknownPlayer(documentId: string, playerId: string): Promise<void>;
  saveUnknownPlayers(document: UnknownPlayersDocument): Promise<void>;
  userSettings(): UserSettings;
  userSettingsLoaded(): boolean;
  /** The settings once they are known; none when nobody is signed in or the user changes first. */
  loadedUserSettings(): Promise<UserSettings | undefined>;
  readonly ids: Pick<UserDocumentIds, 'unknownPlayersPrefix'>;
}

/** The unknown players of ended tournaments, kept until the user adds or discards them. */
export class UnknownPlayerService {
  readonly unknownPlayersUpdate$: Observable<void>;
  private readonly log = Logger.get('UnknownPlayerService');

  constructor(private readonly store: UnknownPlayersStore) {
    this.unknownPlayersUpdate$ = store.unknownPlayersUpdate$;
  }

  async getUnknownPlayers(): Promise<UnknownPlayersList[]> {
    return (await this.store.getUnknownPlayers()) as unknown as UnknownPlayersList[];
  }

  deleteTournament(documentId: string): Promise<void> {
    return this.store.deleteUnknownPlayers(documentId);
  }

  deletePlayer(documentId: string, playerId: string): Promise<void> {
    return this.store.deleteSingleUnknownPlayer(documentId, playerId);
  }

  /**
   * Keeps the unknown players of the tournament that has just ended, replacing an earlier list of
   * it; only while players may be linked with the federation databases. Settings that are not known
   * yet (just signed in) are waited for by the save, not by the ending of the tournament.
   */
  async saveUnknownPlayersFromTournament(reader: UnknownPlayersReader): Promise<void> {
    // Taken now: the tournament may be closed before settings not known yet are.
    const list = unknownPlayersOfTournament(reader, { idPrefix: this.store.ids.unknownPlayersPrefix });
    if (this.store.userSettingsLoaded()) return this.saveWhenLinking(this.store.userSettings(), list);
    void this.store
      .loadedUserSettings()
      .then((settings) => settings && this.saveWhenLinking(settings, list))
      .catch((error) => this.log.error('Error saving unknown players', error));
  }

  private async saveWhenLinking(settings: UserSettings, list: UnknownPlayersList): Promise<void> {
    if (!settings.localDatabaseSettings?.useExternalDatabase) return;
    this.log.info(`Saving ${list.players.length} unknown players of ${list.tournamentId}`);
    await this.store.saveUnknownPlayers(list as unknown as UnknownPlayersDocument);
  }

  /** The lists for the review; players already in the local database are purged from the store, one after another. */
  async openReview(lookups: ReviewLookups): Promise<UnknownPlayersList[]> {
    const { shown, purge } = reviewLists(await this.getUnknownPlayers(), lookups);
    for (const { documentId, playerId } of purge) {
      try {
        await this.deletePlayer(documentId, playerId);
      } catch (error) {
        this.log.error('Error deleting unknown player', error);
      }
    }
    return shown;
  }
}
