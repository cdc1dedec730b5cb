import type { Observable } from 'rxjs';

import { Logger } from '../../shell/logging';
import type { UnknownPlayersDocument } from '../../sync/user-documents/player-documents';
import { reviewLists, type ReviewLookups, type UnknownPlayersList } from './unknown-player';

/** What the unknown-player lists need of the user document store. */
export interface UnknownPlayersStore {
  readonly unknownPlayersUpdate$: Observable<void>;
  getUnknownPlayers(): Promise<UnknownPlayersDocument[]>;
  deleteUnknownPlayers(id: string): Promise<void>;
  deleteSingleUnknownPlayer(documentId: string, playerId: string): Promise<void>;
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
