import express from 'express';
import { z } from 'zod';
import { MAX_TRANSACTIONS_PER_REQUEST } from './bounded-array.js';
import { callerOf } from './caller.js';
import { handle, HttpError, parseElementsInSlices, parseWith } from './http-error.js';
import type { Realtime } from './realtime.js';
import { sportParam } from './sport-key.js';
import { jsonTextsInSlices } from './slices.js';
import { storedTransactionSchema } from './stored-transaction.js';
import { missingSchema, type PushBody } from './push-body.js';
import type { TournamentStore } from './tournament-store.js';

const tournamentParam = z.string().min(1).max(512);

const refSchema = z.object({
  id: z.string().min(1).max(512),
  rev: z.string().max(200),
  basedOn: z.string().max(512).nullable(),
  deleted: z.union([z.literal(0), z.literal(1)]),
  number: z.number().int().min(0),
});

/** A state text per tournament of the sport on the client. */
const MAX_TOURNAMENTS_PER_REQUEST = 100_000;

/** The push of the full synchronisation, whose body `pushBody` reads. */
export const MISSING_ROUTE = '/tournament/:tournamentId/missing';

/** The three calls of the full synchronisation, under `/<sport>/tournaments/sync`. */
export function syncRoutes(store: TournamentStore, realtime: () => Realtime | undefined): express.Router {
  const router = express.Router({ mergeParams: true });

  router.post(
    '/tournament-list',
    handle(async (request, response) => {
      const sport = parseWith(sportParam, request.params['sport'], 'path');
      const items = parseWith(z.array(z.unknown()).max(MAX_TOURNAMENTS_PER_REQUEST), request.body);
      const states = await parseElementsInSlices(z.string().max(2048), items, 'body');
      return store.differingTournaments(sport, callerOf(response).userId, states);
    }),
  );

  router.post(
    '/tournament/:tournamentId',
    handle(async (request, response) => {
      const sport = parseWith(sportParam, request.params['sport'], 'path');
      const tournamentId = parseWith(tournamentParam, request.params['tournamentId'], 'path');
      const refs = await parseElementsInSlices(refSchema, parseWith(z.array(z.unknown()).max(MAX_TRANSACTIONS_PER_REQUEST), request.body), 'body');
      return store.compare(sport, callerOf(response).userId, tournamentId, refs);
    }),
  );

  router.post(
    MISSING_ROUTE,
    handle(async (request, response) => {
      const sport = parseWith(sportParam, request.params['sport'], 'path');
      const tournamentId = parseWith(tournamentParam, request.params['tournamentId'], 'path');
      // Read beforehand by `pushBody`, unless the body was no JSON by its type.
      const body = (response.locals['push'] as PushBody | undefined) ?? parseWith(missingSchema, request.body);
      const transactions = await parseElementsInSlices(storedTransactionSchema, body.transactions, 'body.transactions');
      const caller = callerOf(response);
      const taken = await store.store(sport, caller.userId, tournamentId, transactions, { texts: await jsonTextsInSlices(transactions) });
      // In a turn of its own: encoding a large push for the sockets is work of its own size.
      if (taken.length > 0) setImmediate(() => realtime()?.broadcast(caller.userId, { machineId: body.machineId, tournamentId, transactions: taken }));
      return { ok: true, stored: taken.length };
    }),
  );

  router.use((_request, _response, next) => next(new HttpError(404, 'Not found')));
  return router;
}
