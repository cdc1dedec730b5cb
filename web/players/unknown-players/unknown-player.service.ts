import type { Observable } from 'rxjs';

import { Logger } from '../../shell/logging';
import { withinTime } from '../../shell/timing/within-time';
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

/**
 * How long the ending of a tournament waits for user settings that are not known yet. The local copy
 * comes within a moment of the start; only settings that must first come from the server (a new
 * machine) take longer, and the save then follows them without holding the ending.
 */
export const SETTINGS_WAIT_MS = 2_000;

export interface UnknownPlayerServiceOptions {
  settingsWaitMs?: number;
}

/** The unknown players of ended tournaments, kept until the user adds or discards them. */
export class UnknownPlayerService {
  readonly unknownPlayersUpdate$: Observable<void>;
  private readonly log = Logger.get('UnknownPlayerService');
  private readonly settingsWaitMs: number;
  /** Unknown players made into local players while a stored list kept them, to the local player's id. */
  private readonly madeLocally = new Map<string, string>();

  constructor(
    private readonly store: UnknownPlayersStore,
    options: UnknownPlayerServiceOptions = {},
  ) {
    this.unknownPlayersUpdate$ = store.unknownPlayersUpdate$;
    this.settingsWaitMs = options.settingsWaitMs ?? SETTINGS_WAIT_MS;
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
   * The local player made of this unknown player while a stored list still holds it: the review
   * removes the player from its lists instead of making it a second time.
   */
  madeFrom(playerId: string): string | undefined {
    return this.madeLocally.get(playerId);
  }

  rememberMade(playerId: string, localPlayerId: string): void {
    this.madeLocally.set(playerId, localPlayerId);
  }

  /** The unknown player is in no stored list any more. */
  forgetMade(playerId: string): void {
    this.madeLocally.delete(playerId);
  }

  /**
   * Keeps the unknown players of the tournament that has just ended, replacing an earlier list of
   * it; only while players may be linked with the federation databases. Completes once the list is
   * stored, so that a page left right after the ending loses nothing. Settings not known yet (just
   * signed in, the page just loaded) are waited for up to `settingsWaitMs`; beyond that the save
   * waits for them alone and the ending completes.
   */
  async saveUnknownPlayersFromTournament(reader: UnknownPlayersReader): Promise<void> {
    // Taken now: the tournament may be closed before settings not known yet are.
    const list = unknownPlayersOfTournament(reader, { idPrefix: this.store.ids.unknownPlayersPrefix });
    if (this.store.userSettingsLoaded()) return this.saveWhenLinking(this.store.userSettings(), list);
    const saved = this.store.loadedUserSettings().then((settings) => settings && this.saveWhenLinking(settings, list));
    if ((await withinTime(saved, this.settingsWaitMs, () => 'waited' as const)) !== 'waited') return;
    saved.catch((error: unknown) => this.log.error('Error saving unknown players', error));
  }

  private async saveWhenLinking(settings: UserSettings, list: UnknownPlayersList): Promise<void> {
    if (!settings.localDatabaseSettings?.useExternalDatabase) return;
    this.log.info(`Saving ${list.players.length} unknown players of ${list.tournamentId}`);
    await this.store.saveUnknownPlayers(list as unknown as UnknownPlayersDocument);
  }

  /**
   * The lists for the review; players already in the local database (linked, or made by an earlier
   * review whose removal failed) are purged from the store, one after another.
   */
  async openReview(lookups: ReviewLookups): Promise<UnknownPlayersList[]> {
    const isMade = (playerId: string) => {
      const localId = this.madeLocally.get(playerId);
      return localId !== undefined && lookups.hasPlayer(localId);
    };
    const { shown, purge } = reviewLists(await this.getUnknownPlayers(), { isLinked: lookups.isLinked, isMade });
    const kept = new Set<string>();
    for (const { documentId, playerId } of purge) {
      try {
        await this.deletePlayer(documentId, playerId);
      } catch (error) {
        this.log.error('Error deleting unknown player', error);
        kept.add(playerId);
      }
    }
    for (const { playerId } of purge) if (!kept.has(playerId)) this.forgetMade(playerId);
    return shown;
  }
}
