import type { Tournament, TournamentId, TournamentOptions } from '../records/entities';
import { mergeRecord, withoutBookkeeping } from '../changes/partial-record';
import { ChangeFeed, Repository } from './change-feed';

/** Holds the one tournament record of the database. */
export class TournamentRepo extends Repository<TournamentId> {
  readonly changes$ = new ChangeFeed<TournamentId>();
  protected readonly feed = this.changes$;
  private tournament: Tournament | undefined;

  /** Replaces the held tournament. */
  add(tournament: Tournament): Tournament {
    this.tournament = withoutBookkeeping(tournament);
    this.feed.send(tournament._id);
    return this.tournament;
  }

  update(id: TournamentId, partial: object): Tournament {
    const held = this.findById(id);
    this.tournament = { ...mergeRecord(held, withoutBookkeeping(partial)), _id: held._id };
    this.feed.send(held._id);
    return this.tournament;
  }

  /** The options overlaid member by member with the partial ones. */
  updateOptions(id: TournamentId, options: object): Tournament {
    const held = this.findById(id);
    return this.update(id, {
      options: mergeRecord<TournamentOptions>(held.options ?? ({} as TournamentOptions), options),
    });
  }

  findById(id: TournamentId): Tournament {
    if (!this.tournament || this.tournament._id !== id)
      throw new Error(`Tournament not found (${this.tournament?._id})`);
    return this.tournament;
  }

  findAll(): Tournament[] {
    return this.tournament ? [this.tournament] : [];
  }

  getTournamentId(): TournamentId | undefined {
    return this.tournament?._id;
  }

  clear(): void {
    if (!this.tournament) return;
    this.feed.send(this.tournament._id);
    this.tournament = undefined;
  }

  notifyAllChanged(): void {
    if (this.tournament) this.feed.send(this.tournament._id);
  }
}
