/** A stored transaction as the program sends it, with only the members the services look at filled in. */
export function storedTransaction(tournamentId: string, number: number, internalId: string, basedOn: string | null, deleted: 0 | 1 = 0) {
  return {
    _id: `${tournamentId}:${String(number).padStart(10, '0')}:${internalId}`,
    _rev: `1-${internalId}`,
    tournamentId,
    timestamp: 1_700_000_000_000 + number,
    changes: [{ change: 'ADD_COURTS', courts: [] }],
    format: 2,
    number,
    basedOn,
    name: 'ADD_COURTS',
    internalId,
    sync: { timestamp: 1_700_000_000_000 + number, deleted, userId: 'someone', machineId: 'machine-1' },
  };
}

/** A user's sync calls (`/petanque/tournaments/sync/<path>`) against the backend at the address it has now. */
export function syncCalls(backendUrl: () => string, token: () => string) {
  return async (path: string, body: unknown) => {
    const response = await fetch(`${backendUrl()}/petanque/tournaments/sync/${path}`, {
      method: 'POST',
      headers: { Authorization: token(), 'Content-Type': 'application/json' },
      body: JSON.stringify(body),
    });
    return { status: response.status, body: (await response.json()) as Record<string, unknown> };
  };
}
