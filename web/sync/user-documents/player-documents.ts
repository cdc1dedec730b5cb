import type { Logger } from '../../shell/logging';
import { PelDatabasePouch, type StoredDocument } from './pel-database-pouch';
import type { PouchResponse } from './pouchdb-api';
import { randomPlayerId, type UserDocumentIds } from './user-document-ids';

/** A local player as the store handles it; its other members belong to the player database. */
export interface PlayerDocument extends Partial<StoredDocument> {
  sport?: string;
  updatedAt?: string;
  type?: 'player';
  [member: string]: unknown;
}

/** The unknown players of one finished tournament. */
export interface UnknownPlayersDocument extends StoredDocument {
  sport?: string;
  type?: 'unknown-players';
  players: { _id: string; [member: string]: unknown }[];
  [member: string]: unknown;
}

type NamedLogger = ReturnType<typeof Logger.get>;

/** The player and unknown-player documents of one user database. */
export class PlayerDocuments {
  private settling: Promise<void> = Promise.resolve();

  constructor(
    private readonly database: PelDatabasePouch,
    private readonly ids: UserDocumentIds,
    private readonly sport: string,
    private readonly log: NamedLogger,
  ) {}

  async generateUniquePlayerId(): Promise<string> {
    for (;;) {
      const id = randomPlayerId(this.ids.playerPrefix);
      try {
        const found = await this.database.pouch.get(id);
        if (!found) return id;
      } catch (error) {
        if (PelDatabasePouch.isPouchDBError(error) && error.status === 404) return id;
        throw error;
      }
    }
  }

  async savePlayer(player: PlayerDocument): Promise<PouchResponse> {
    const id = player._id ?? (await this.generateUniquePlayerId());
    return this.database.upsert(id, {
      ...player,
      sport: player.sport ?? this.sport,
      updatedAt: new Date().toISOString(),
      type: 'player',
    });
  }

  /**
   * Applies the change to the player as stored when it is written (again after a conflict), so that a copy
   * read earlier never writes back what another save changed meanwhile. Gives the record written.
   */
  async updatePlayer(id: string, change: (stored: PlayerDocument) => PlayerDocument): Promise<PlayerDocument> {
    let written: PlayerDocument | undefined;
    const { rev } = await this.database.update(id, (stored) => {
      // A player deleted meanwhile (here or on another device) is not brought back by an edit of it.
      if (!stored) throw new Error('Player not found');
      const { _rev, _conflicts, ...content } = change(stored as PlayerDocument);
      written = { ...content, _id: id, sport: content.sport ?? this.sport, updatedAt: new Date().toISOString(), type: 'player' };
      return written;
    });
    return { ...written!, _rev: rev };
  }

  /** Every player; conflicting revisions are settled first, so none is returned with `_conflicts`. */
  async getPlayers(): Promise<PlayerDocument[]> {
    const players = await this.database.allDocsWithPrefix<PlayerDocument>(this.ids.playerPrefix, { conflicts: true });
    const conflicted = players.filter((player) => player._conflicts?.length);
    if (conflicted.length === 0) return players;
    for (const player of conflicted) {
      this.log.warn('Player document has sync conflict', player._id, player._conflicts);
      await this.resolvePlayerConflict(player._id);
    }
    return this.database.allDocsWithPrefix<PlayerDocument>(this.ids.playerPrefix, { conflicts: true });
  }

  /**
   * Revisions that grew from one creation are edits of one player: the later `updatedAt` wins,
   * equal times go to the greater revision text, the rest are deleted. A revision with another
   * creation is a different player that happened to draw the same id on another device: it moves
   * to a fresh id instead of being deleted, so that both players survive.
   */
  resolvePlayerConflict(id: string): Promise<void> {
    // Several readers may meet the same conflict at once; settling it twice would move a player twice.
    const settled = this.settling.then(() => this.settleConflict(id));
    this.settling = settled.catch(() => undefined);
    return settled;
  }

  private async settleConflict(id: string): Promise<void> {
    const current = await this.database.pouch.get<PlayerDocument>(id, { conflicts: true, revs: true });
    const conflicts = current._conflicts ?? [];
    if (conflicts.length === 0) return;
    const revisions: PlayerRevision[] = [current];
    for (const rev of conflicts) revisions.push(await this.database.pouch.get<PlayerDocument>(id, { rev, revs: true }));
    const [own, ...others] = groupByCreation(revisions);
    const winner = own!.reduce((kept, candidate) => (beats(candidate, kept) ? candidate : kept));
    this.log.info('Resolving player conflict', id, winner._rev, conflicts);
    if (winner._rev !== current._rev) await this.database.pouch.put({ ...contentOf(winner), _id: id, _rev: current._rev });
    for (const group of others) {
      const moved = group.reduce((kept, candidate) => (beats(candidate, kept) ? candidate : kept));
      const newId = await this.generateUniquePlayerId();
      this.log.warn('Player id used by two players, moving one to a new id', id, newId);
      await this.database.pouch.put({ ...contentOf(moved), _id: newId });
    }
    for (const rev of conflicts) await this.database.pouch.remove(id, rev);
  }

  async saveUnknownPlayers(document: UnknownPlayersDocument): Promise<void> {
    await this.database.upsert(document._id, {
      ...document,
      sport: document.sport ?? this.sport,
      type: 'unknown-players',
    });
  }

  getUnknownPlayers(): Promise<UnknownPlayersDocument[]> {
    return this.database.allDocsWithPrefix<UnknownPlayersDocument>(this.ids.unknownPlayersPrefix);
  }

  async deleteSingleUnknownPlayer(documentId: string, playerId: string): Promise<void> {
    let document: UnknownPlayersDocument;
    try {
      document = await this.database.pouch.get<UnknownPlayersDocument>(documentId);
    } catch (error) {
      if (PelDatabasePouch.isPouchDBError(error) && error.status === 404) return;
      throw error;
    }
    const players = document.players.filter((player) => player._id !== playerId);
    if (players.length === 0) await this.database.pouch.remove(document._id, document._rev!);
    else await this.saveUnknownPlayers({ ...document, players });
  }
}

type PlayerRevision = PlayerDocument & { _revisions?: { start: number; ids: string[] } };

/** The revision a document's history starts with; without a history the revision itself. */
function creationOf(revision: PlayerRevision): string {
  const history = revision._revisions;
  if (!history || history.ids.length === 0) return revision._rev ?? '';
  return `${history.start - history.ids.length + 1}-${history.ids[history.ids.length - 1]}`;
}

/** Revisions by the creation they grew from; the current revision's group first. */
function groupByCreation(revisions: PlayerRevision[]): PlayerRevision[][] {
  const groups = new Map<string, PlayerRevision[]>();
  for (const revision of revisions) {
    const creation = creationOf(revision);
    groups.set(creation, [...(groups.get(creation) ?? []), revision]);
  }
  return [...groups.values()];
}

function contentOf(revision: PlayerRevision): PlayerDocument {
  const { _id, _rev, _conflicts, _revisions, ...content } = revision;
  return content;
}

function beats(candidate: PlayerDocument, kept: PlayerDocument): boolean {
  const candidateTime = candidate.updatedAt ?? '';
  const keptTime = kept.updatedAt ?? '';
  if (candidateTime !== keptTime) return candidateTime > keptTime;
  return (candidate._rev ?? '') > (kept._rev ?? '');
}
