import type { Change } from '../changes/changes';
import type { TournamentDatabase } from '../database/tournament-database';
import { TRANSACTION_FORMAT, type Transaction } from './transaction';

type Loose = Record<string, unknown>;

/** Format 1 named a single `disciplineId` on groups and stages. */
function liftDisciplineId(record: Loose | undefined): void {
  if (!record || !('disciplineId' in record)) return;
  record['disciplineIds'] = [record['disciplineId']];
  delete record['disciplineId'];
}

function upgradeChange(change: Change | null, db: TournamentDatabase): void {
  // What is no change record is left for the replay to skip or refuse.
  if (!change) return;
  switch (change.change) {
    case 'REPLACE_ENTRY_IN_DISCIPLINE':
      change.stageIds = db.stages.findByDiscipline(change.disciplineId).map((s) => s._id);
      return;
    case 'ADD_GROUP':
    case 'UPDATE_GROUP':
      return liftDisciplineId(change.group as Loose);
    case 'ADD_STAGE':
    case 'UPDATE_STAGE':
      return liftDisciplineId(change.stage as Loose);
    default:
      return;
  }
}

/** Upgrades transactions of format 1 (or without a format) in place while they are replayed. */
export class TransactionFormatMigration {
  static migrate(transaction: Transaction, db: TournamentDatabase): Transaction {
    if (transaction.format === undefined || transaction.format === 1) this.toV2(transaction, db);
    return transaction;
  }

  static toV2(transaction: Transaction, db: TournamentDatabase): Transaction {
    for (const change of transaction.changes) upgradeChange(change, db);
    transaction.format = TRANSACTION_FORMAT;
    return transaction;
  }
}
