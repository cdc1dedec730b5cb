import { Injectable, signal } from '@angular/core';

export interface LastError {
  name: string;
  message: string;
  /** The first 4,000 characters of the stack; absent when there is none. */
  stack?: string;
  time: string;
  url: string;
}

const STACK_LIMIT = 4_000;

/** The name of what was thrown: the error's own, "ErrorEvent", or the type of the value. */
function errorName(error: unknown): string {
  if (typeof ErrorEvent !== 'undefined' && error instanceof ErrorEvent) return 'ErrorEvent';
  if (error instanceof Error) return error.name;
  if (error === null) return 'object';
  return typeof error;
}

function errorStack(error: unknown): string | undefined {
  const stack = error instanceof Error ? error.stack : undefined;
  return stack ? stack.slice(0, STACK_LIMIT) : undefined;
}

/** Keeps the last uncaught error for the problem report. */
@Injectable({ providedIn: 'root' })
export class LastErrorService {
  private readonly last = signal<LastError | undefined>(undefined);
  readonly lastError = this.last.asReadonly();

  record(error: unknown, message: string): LastError {
    const stack = errorStack(error);
    const recorded: LastError = {
      name: errorName(error),
      message,
      ...(stack !== undefined && { stack }),
      time: new Date().toISOString(),
      url: globalThis.location?.href ?? '',
    };
    this.last.set(recorded);
    return recorded;
  }
}
