import { createRequire } from 'node:module';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import express, { type NextFunction, type Request, type Response } from 'express';
import { bearerToken, resolveCaller, type Caller } from '../backend/caller.js';
import { crossOrigin } from '../backend/backend-server.js';
import type { TokenService } from '../identity/tokens.js';
import { seedFederationDatabases, type FixtureDatabase } from './federation-fixtures.js';

const require = createRequire(import.meta.url);
const PouchDB = require('pouchdb-node') as { defaults(options: { prefix: string }): new (name: string) => FixtureDatabase };
const expressPouchDB = require('express-pouchdb') as (pouch: unknown, options: Record<string, unknown>) => express.Express;

/** `userdb-` and the user id's UTF-8 bytes in hexadecimal, as CouchDB names per-user databases. */
export const userDatabaseName = (userId: string) => `userdb-${Buffer.from(userId, 'utf8').toString('hex')}`;

const PLAYER_DB = /^playerdb-([a-z_]+)-([A-Za-z0-9_-]+)$/;
/** Requests that only read, also when sent as POST (bulk reads and filtered change feeds). */
const READ_POSTS = new Set(['_all_docs', '_bulk_get', '_changes']);
/**
 * The database parts replication uses. Design documents, views and the rest stay closed: their
 * functions would run stored code inside this process.
 */
const REPLICATION_PARTS = new Set([...READ_POSTS, '_bulk_docs', '_revs_diff', '_local', '_ensure_full_commit']);
const parseJson = express.json({ limit: '16mb', strict: false });

function touchesDesignDocuments(body: unknown): boolean {
  const docs = (body as { docs?: unknown } | undefined)?.docs;
  const list = Array.isArray(docs) ? docs : [body];
  return list.some((doc) => typeof (doc as { _id?: unknown } | null)?._id === 'string' && (doc as { _id: string })._id.startsWith('_'));
}

type Access = 'read' | 'write' | 'none';

function requestKind(request: Request, rest: string[]): 'read' | 'write' {
  if (request.method === 'GET' || request.method === 'HEAD') return 'read';
  if (request.method === 'POST' && READ_POSTS.has(rest[0] ?? '')) return 'read';
  return 'write';
}

/** What a caller may do with a database: their own user database fully, an organisation's player database read-only. */
export function databaseAccess(caller: Caller, database: string): Access {
  const admin = caller.groups.includes('admin');
  if (database.startsWith('userdb-')) {
    return database === userDatabaseName(caller.userId) || admin ? 'write' : 'none';
  }
  const player = PLAYER_DB.exec(database);
  if (player) {
    if (admin) return 'write';
    return caller.groups.includes(player[2]) || caller.groups.includes(database) ? 'read' : 'none';
  }
  return 'none';
}

interface Refusal {
  status: number;
  error: string;
  reason: string;
}

const forbidden = (reason: string): Refusal => ({ status: 403, error: 'forbidden', reason });

/** Why the caller may not send this request (before its body is read), or nothing. */
function refusalOf(caller: Caller, request: Request): Refusal | undefined {
  const [database = '', ...rest] = request.path.split('/').filter(Boolean).map(decodeURIComponent);
  if (database === '') return request.method === 'GET' ? undefined : forbidden('Only GET is offered at the root.');
  const part = rest[0];
  if (part !== undefined && part.startsWith('_') && !REPLICATION_PARTS.has(part)) return forbidden(`${part} is not offered by this server.`);
  const access = databaseAccess(caller, database);
  // Whole databases may be created (own user database, or by an admin), never removed.
  const wholeDatabase = rest.length === 0 && request.method !== 'GET' && request.method !== 'HEAD';
  const allowed =
    access === 'write' ? !(wholeDatabase && request.method !== 'PUT') : access === 'read' && requestKind(request, rest) === 'read' && !wholeDatabase;
  return allowed ? undefined : forbidden('You are not allowed to access this db.');
}

function isDesignWrite(request: Request): boolean {
  const part = request.path.split('/').filter(Boolean)[1];
  return request.method !== 'GET' && request.method !== 'HEAD' && part !== '_local' && touchesDesignDocuments(request.body);
}

function guard(tokens: TokenService) {
  const refuse = (response: Response, refusal: Refusal) => {
    response.status(refusal.status).json({ error: refusal.error, reason: refusal.reason });
  };
  return (request: Request, response: Response, next: NextFunction) => {
    resolveCaller(tokens, bearerToken(request.header('authorization')), undefined).then(
      (caller) => {
        const refusal = refusalOf(caller, request);
        if (refusal) {
          refuse(response, refusal);
          return;
        }
        parseJson(request, response, (error?: unknown) => {
          const tooLarge = (error as { type?: string } | undefined)?.type === 'entity.too.large';
          if (tooLarge) refuse(response, { status: 413, error: 'too_large', reason: 'the request entity is too large' });
          else if (error) refuse(response, { status: 400, error: 'bad_request', reason: 'invalid_json' });
          else if (isDesignWrite(request)) refuse(response, forbidden('Design documents cannot be written here.'));
          else next();
        });
      },
      () => refuse(response, { status: 401, error: 'unauthorized', reason: 'A valid access token is required.' }),
    );
  };
}

/**
 * The CouchDB-compatible document server: PouchDB's server middleware on LevelDB files in the data
 * folder, with the fixture federation player databases filled on first start.
 */
export async function createDocumentServer(dataDir: string, tokens: TokenService, { federationPlayers = 0 } = {}): Promise<express.Express> {
  const dir = join(dataDir, 'documents');
  mkdirSync(dir, { recursive: true, mode: 0o700 });
  const Pouch = PouchDB.defaults({ prefix: `${dir}/` });
  const app = express();
  app.disable('x-powered-by');
  app.use(crossOrigin());
  app.use(guard(tokens));
  app.use(
    expressPouchDB(Pouch, {
      mode: 'minimumForPouchDB',
      inMemoryConfig: true,
      logPath: join(dir, 'log.txt'),
    }),
  );
  // After the middleware has taken the constructor over, so that it lists the databases made here.
  await seedFederationDatabases((name) => new Pouch(name), federationPlayers);
  return app;
}
