import type { Request } from 'express';
import type { Caller } from '../backend/caller.js';
import { MAX_JSON_DEPTH } from '../json-body.js';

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
/** Change-feed filters that match documents by id or by a selector, without running stored code. */
const BUILT_IN_FILTERS = new Set(['_doc_ids', '_selector']);
const METHODS = new Set(['GET', 'HEAD', 'PUT', 'POST', 'DELETE']);

type Access = 'read' | 'write' | 'none';

export interface Refusal {
  status: number;
  error: string;
  reason: string;
}

const forbidden = (reason: string): Refusal => ({ status: 403, error: 'forbidden', reason });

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

/** The decoded path segments, or nothing when one holds a malformed percent-escape. */
export function pathSegments(path: string): string[] | undefined {
  try {
    return path.split('/').filter(Boolean).map(decodeURIComponent);
  } catch {
    return undefined;
  }
}

const isRead = (request: Request) => request.method === 'GET' || request.method === 'HEAD';

function requestKind(request: Request, rest: string[]): 'read' | 'write' {
  if (isRead(request)) return 'read';
  if (request.method === 'POST' && READ_POSTS.has(rest[0] ?? '')) return 'read';
  return 'write';
}

/** Why a change feed may not be served: any filter or view but the built-in ones would run stored code. */
function changesRefusal(request: Request): Refusal | undefined {
  const { filter, view, selector } = request.query;
  if (view !== undefined) return forbidden('Views are not offered by this server.');
  if (filter !== undefined && !(typeof filter === 'string' && BUILT_IN_FILTERS.has(filter))) return forbidden('Only the built-in filters are offered by this server.');
  return selector === undefined ? undefined : selectorRefusal(selector);
}

/** Values a selector may hold: far more than a filter by a few fields needs, few enough to match every document fast. */
const MAX_SELECTOR_VALUES = 1000;

const badSelector = (reason: string): Refusal => ({ status: 400, error: 'bad_request', reason });

/**
 * Why a change-feed selector may not run. `$regex` is refused: a pattern that backtracks without end would hold the
 * one thread that serves everyone, and no client of this server filters by pattern. The rest of the selector language
 * matches in time linear in the selector and the document, so bounding the selector bounds the work per document.
 */
function selectorRefusal(selector: unknown): Refusal | undefined {
  let parsed = selector;
  if (typeof selector === 'string') {
    try {
      parsed = JSON.parse(selector);
    } catch {
      return badSelector('The selector is not JSON.');
    }
  }
  if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) return badSelector('The selector must be an object.');
  const pending: Array<{ value: unknown; depth: number }> = [{ value: parsed, depth: 0 }];
  for (let values = 0; pending.length > 0; values++) {
    if (values >= MAX_SELECTOR_VALUES) return badSelector('The selector is too large.');
    const { value, depth } = pending.pop()!;
    if (value === null || typeof value !== 'object') continue;
    if (depth >= MAX_JSON_DEPTH) return badSelector('The selector is nested too deeply.');
    for (const [key, child] of Object.entries(value)) {
      if (key === '$regex') return badSelector('$regex is not offered in selectors.');
      pending.push({ value: child, depth: depth + 1 });
    }
  }
  return undefined;
}

/** Why the caller may not send this request (before its body is read), or nothing. */
export function refusalOf(caller: Caller, request: Request): Refusal | undefined {
  const segments = pathSegments(request.path);
  if (!segments) return { status: 400, error: 'bad_request', reason: 'The address holds a malformed percent-escape.' };
  if (!METHODS.has(request.method)) return { status: 405, error: 'method_not_allowed', reason: `${request.method} is not offered by this server.` };
  const [database = '', ...rest] = segments;
  if (database === '') return isRead(request) ? undefined : forbidden('Only GET is offered at the root.');
  const part = rest[0];
  if (part !== undefined && part.startsWith('_') && !REPLICATION_PARTS.has(part)) return forbidden(`${part} is not offered by this server.`);
  const access = databaseAccess(caller, database);
  // Whole databases may be created (own user database, or by an admin), never removed.
  const wholeDatabase = rest.length === 0 && !isRead(request);
  const kind = requestKind(request, rest);
  const allowed = access === 'write' ? !(wholeDatabase && request.method !== 'PUT') : access === 'read' && kind === 'read' && !wholeDatabase;
  if (!allowed) return forbidden('You are not allowed to access this db.');
  if (part === '_changes') return changesRefusal(request);
  if (kind === 'write') {
    // Replication writes JSON only; other bodies (multipart documents, raw attachments) would name their own ids.
    if (request.is('application/json') === false) return { status: 415, error: 'bad_content_type', reason: 'Documents are written as JSON.' };
    if (request.query['id'] !== undefined) return forbidden('The document id is taken from the address only.');
  }
  return undefined;
}

const idOf = (doc: unknown): unknown => (doc !== null && typeof doc === 'object' ? (doc as { _id?: unknown })._id : undefined);

/**
 * The ids a parsed write names that a user may not write: design documents and every other id that
 * starts with "_". Local documents (replication checkpoints, plain data) are taken only at their own
 * address, `/<db>/_local/<id>`.
 */
export function forbiddenIdsOf(request: Request): string[] {
  const [, ...rest] = pathSegments(request.path) ?? [];
  if (requestKind(request, rest) === 'read') return [];
  const body: unknown = request.body;
  const named: unknown[] = [];
  if (rest[0] === '_bulk_docs') {
    const docs = (body as { docs?: unknown } | undefined)?.docs;
    if (Array.isArray(docs)) named.push(...docs.map(idOf));
  } else if (rest[0] === '_local') {
    const inBody = idOf(body);
    if (inBody !== rest.join('/')) named.push(inBody);
  } else if (rest.length === 0 || !rest[0].startsWith('_')) {
    // A new document, or one at its address (the address itself was checked before the body was read).
    named.push(idOf(body));
  }
  return named.filter((id) => id !== undefined && (typeof id !== 'string' || id.startsWith('_'))).map(String);
}
