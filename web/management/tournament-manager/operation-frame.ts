import type { TransactionName } from '../../store/transactions/transaction';

/** Operations whose transaction is not simply their name in upper case. */
const TRANSACTION_NAME_EXCEPTIONS: Readonly<Record<string, TransactionName>> = {
  updateOptionsForDiscipline: 'UPDATE_DISCIPLINE_OPTIONS',
  updateOptionsForStage: 'UPDATE_STAGE_OPTIONS',
  markDisciplinesAsPaid: 'MARK_DISCIPLINES_PAID',
  checkPrerequisitesForNextStage: 'CHECK_NEXT_STAGE',
  removeLastRound: 'DELETE_LAST_ROUND',
  reannounce: 'REANNOUNCE_ENTRY',
};

/** `saveMatchResult` gives `SAVE_MATCH_RESULT`. */
export function transactionNameOf(operation: string): TransactionName {
  return TRANSACTION_NAME_EXCEPTIONS[operation] ?? operation.replace(/(?<=.)([A-Z])/g, '_$1').toUpperCase();
}

/** Ids as they are, id lists joined with commas, objects as three dots. */
export function formatArgument(value: unknown): string {
  if (Array.isArray(value) && value.every((item) => typeof item !== 'object' || item === null)) return value.join(',');
  if (value !== null && typeof value === 'object') return '...';
  return String(value);
}

/** The info line of an operation: its name and main arguments in parentheses. */
export function operationLogLine(name: string, args: readonly unknown[]): string {
  return `${name}(${args.map(formatArgument).join(', ')})`;
}
