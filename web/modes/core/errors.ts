export type ErrorDetails = Record<string, unknown>;

/** Translates a key of the shared namespace with parameters. */
export type Translator = (key: string, params: ErrorDetails) => string;

/** A condition a screen can produce; the message is a translation key. */
export class PelCoreError extends Error {
  constructor(
    key: string,
    readonly details: ErrorDetails = {},
  ) {
    super(key);
  }

  // Spelled out per class: the production build renames classes, and error
  // reports must still say which error it was.
  override name = 'PelCoreError';
  /** False for a condition the user caused and can mend, which a problem report would not help with. */
  readonly reportable: boolean = true;

  override toString(): string {
    return `${this.message} (${JSON.stringify(this.details)})`;
  }

  translatedMessage(translate: Translator): string {
    return translate(this.message, this.details);
  }
}

export class InvalidTournamentStateError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-INVALID_TOURNAMENT_STATE';
  override name = 'InvalidTournamentStateError';
  constructor(state: string) {
    super(InvalidTournamentStateError.KEY, { state });
  }
}

export class LateCheckInNotPossibleError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-LATE_CHECK_IN_NOT_POSSIBLE';
  override name = 'LateCheckInNotPossibleError';
  constructor() {
    super(LateCheckInNotPossibleError.KEY, { message: 'Check-in is not possible anymore' });
  }
}

export interface EntryCount {
  /** The active entries the stage has. */
  count: number;
  /** The fewest entries above `count` with which the stage can start. */
  needed: number;
}

export class NotEnoughEntriesError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-NOT_ENOUGH_ENTRIES';
  override name = 'NotEnoughEntriesError';
  override readonly reportable = false;
  constructor(disciplineName: string, disciplineShortName: string, { count, needed }: EntryCount) {
    super(NotEnoughEntriesError.KEY, { disciplineName, disciplineShortName, count, needed });
  }
}

export class NoNewRoundPossibleError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-NO_NEW_ROUND_POSSIBLE';
  override name = 'NoNewRoundPossibleError';
  constructor() {
    super(NoNewRoundPossibleError.KEY, {});
  }
}

export class InvalidPouleSizeError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-INVALID_POULE_SIZE';
  override name = 'InvalidPouleSizeError';
  constructor(pouleName: string | null | undefined, count: number) {
    super(InvalidPouleSizeError.KEY, { pouleName: pouleName ?? '?', count });
  }
}

export class InvalidPoulesEntryCountError extends PelCoreError {
  static readonly KEY = 'PEL_CORE-ERROR-INVALID_POULES_ENTRY_COUNT';
  override name = 'InvalidPoulesEntryCountError';
  constructor(count: number) {
    super(InvalidPoulesEntryCountError.KEY, { count });
  }
}

/** A name outside a closed set of names reached a choice over that set. */
export class UnreachableCaseError extends Error {
  constructor(value: unknown) {
    super('Unreachable case: ' + JSON.stringify(value));
    this.name = 'UnreachableCaseError';
  }
}
