import type Loki from 'lokijs';
import type { DisciplineId, EntryFeePayment, EntryId, TournamentId } from '../records/entities';
import { entryFeePaymentId } from '../records/ids';
import { mergeRecord } from '../changes/partial-record';
import { ChangeFeed, Repository } from './change-feed';
import { RecordCollection } from './record-collection';

/** Payments are found by player and discipline. */
export class EntryFeePaymentRepo extends Repository<EntryFeePayment> {
  readonly changes$ = new ChangeFeed<EntryFeePayment>();
  protected readonly feed = this.changes$;
  private readonly payments: RecordCollection<EntryFeePayment>;

  constructor(db: Loki) {
    super();
    this.payments = new RecordCollection<EntryFeePayment>(db, 'entry-fee-payments', undefined, [
      'tournamentId',
    ]);
  }

  createId(playerId: EntryId, disciplineId: DisciplineId): string {
    return entryFeePaymentId(playerId, disciplineId);
  }

  saveAll(payments: EntryFeePayment[]): void {
    for (const payment of payments) {
      const stored = this.findByPlayerAndDiscipline(payment.playerId, payment.disciplineId);
      this.feed.send(stored ? this.payments.merge(stored, payment) : this.payments.insert(payment));
    }
  }

  removeByDisciplineId(disciplineId: DisciplineId): void {
    const removed = this.payments.find({ disciplineId });
    this.payments.remove(removed);
    this.feed.sendAll(removed);
  }

  /** The old player's payments of the discipline are saved again under the new player. */
  replaceEntryInDiscipline(disciplineId: DisciplineId, oldId: EntryId, newId: EntryId): void {
    const old = this.payments.find({ disciplineId, playerId: oldId });
    this.payments.remove(old);
    this.feed.sendAll(old);
    this.saveAll(
      old.map((p) => mergeRecord(p, { _id: this.createId(newId, disciplineId), playerId: newId })),
    );
  }

  findByPlayerId(tournamentId: TournamentId, playerId: EntryId): EntryFeePayment[] {
    return this.payments.find({ tournamentId, playerId });
  }

  findByPlayerAndDiscipline(
    playerId: EntryId,
    disciplineId: DisciplineId,
  ): EntryFeePayment | undefined {
    return this.payments.findOne({ playerId, disciplineId });
  }

  findByTournament(tournamentId: TournamentId): EntryFeePayment[] {
    return this.payments.find({ tournamentId });
  }

  clear(): void {
    this.payments.clear();
  }

  notifyAllChanged(): void {
    this.feed.sendAll(this.payments.all());
  }
}
