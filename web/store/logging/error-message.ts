/** A readable text for an error of any kind, for dialogs and lists that show a failure. */
export function errorMessageOf(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === 'string') return error;
  if (typeof error === 'object' && error !== null) {
    const record = error as Record<string, unknown>;
    for (const key of ['message', 'errorMessage', 'name']) {
      const value = record[key];
      if (value != null) return String(value);
    }
    if (record['error'] != null) return errorMessageOf(record['error']);
    return error.constructor?.name ?? 'Object';
  }
  return `Unknown error: ${String(error)}`;
}
