import { createRequire } from 'node:module';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import express, { type NextFunction, type Request, type Response } from 'express';
import { bearerToken, resolveCaller, watchSession } from '../backend/caller.js';
import { OriginPolicy } from '../cors-policy.js';
import type { TokenService } from '../identity/tokens.js';
import { jsonBody } from '../json-body.js';
import { forbiddenIdsOf, refusalOf, type Refusal } from './document-access.js';
import { holdsPrototypeMember } from './document-members.js';
import { HeldFeeds } from './held-feeds.js';
import { coalesceLevelDbWrites, type PouchAdapters } from './write-coalescing.js';
import { seedFederationDatabases, type FixtureDatabase } from './federation-fixtures.js';
import { recoverFromStoreFailures } from './store-failures.js';

const require = createRequire(import.meta.url);
const PouchDB = require('pouchdb-node') as PouchAdapters & { defaults(options: { prefix: string }): new (name: string) => FixtureDatabase };
// Many small writes at once (users saving documents, several machines replicating) share LevelDB batches.
coalesceLevelDbWrites(PouchDB);
recoverFromStoreFailures(PouchDB);
const expressPouchDB = require('express-pouchdb') as (pouch: unknown, options: Record<string, unknown>) => express.Express;

const parseJson = jsonBody();
const CHANGE_FEED = /\/_changes\/?$/;

function guard(tokens: TokenService) {
  const feeds = new HeldFeeds();
  const refuse = (response: Response, refusal: Refusal) => {
    response.status(refusal.status).json({ error: refusal.error, reason: refusal.reason });
  };
  return (request: Request, response: Response, next: NextFunction) => {
    resolveCaller(tokens, bearerToken(request.header('authorization')), undefined).then(
      (caller) => {
        const refusal = refusalOf(caller, request) ?? feeds.admit(caller, request, response);
        if (refusal) {
          refuse(response, refusal);
          return;
        }
        parseJson(request, response, (error?: unknown) => {
          const tooLarge = (error as { type?: string } | undefined)?.type === 'entity.too.large';
          if (tooLarge) refuse(response, { status: 413, error: 'too_large', reason: 'the request entity is too large' });
          else if (error) refuse(response, { status: 400, error: 'bad_request', reason: 'invalid_json' });
          else if (holdsPrototypeMember(request.body)) refuse(response, { status: 400, error: 'bad_request', reason: 'A document may not hold a member named __proto__.' });
          else if (forbiddenIdsOf(request).length > 0) refuse(response, { status: 403, error: 'forbidden', reason: 'Only documents can be written here.' });
          else {
            // A change feed may be held open for long: it ends when its token expires or is signed out.
            if (CHANGE_FEED.test(request.path)) response.once('close', watchSession(tokens, caller, () => request.socket.destroy()));
            next();
          }
        });
      },
      () => refuse(response, { status: 401, error: 'unauthorized', reason: 'A valid access token is required.' }),
    ).catch((error: unknown) => {
      console.error('documents: checking a request failed', error);
      if (!response.headersSent) refuse(response, { status: 500, error: 'internal', reason: 'Internal error' });
    });
  };
}

/**
 * The CouchDB-compatible document server: PouchDB's server middleware on LevelDB files in the data
 * folder, with the fixture federation player databases filled on first start.
 */
export async function createDocumentServer(
  dataDir: string,
  tokens: TokenService,
  { federationPlayers = 0, origins = new OriginPolicy() } = {},
): Promise<express.Express> {
  const dir = join(dataDir, 'documents');
  mkdirSync(dir, { recursive: true, mode: 0o700 });
  const Pouch = PouchDB.defaults({ prefix: `${dir}/` });
  const app = express();
  app.disable('x-powered-by');
  app.use(origins.middleware());
  // Attachments are the users' own bytes: a browser must neither guess another type for them nor run what they hold.
  app.use((_request, response, next) => {
    response.setHeader('X-Content-Type-Options', 'nosniff');
    response.setHeader('Content-Security-Policy', "default-src 'none'; sandbox");
    next();
  });
  app.use(guard(tokens));
  app.use(
    expressPouchDB(Pouch, {
      mode: 'minimumForPouchDB',
      // Views would run stored code; the guard refuses their addresses as well.
      overrideMode: { exclude: ['routes/temp-views', 'routes/views', 'routes/view-cleanup', 'routes/compact'] },
      inMemoryConfig: true,
      logPath: join(dir, 'log.txt'),
    }),
  );
  // After the middleware has taken the constructor over, so that it lists the databases made here.
  await seedFederationDatabases((name) => new Pouch(name), federationPlayers);
  return app;
}
