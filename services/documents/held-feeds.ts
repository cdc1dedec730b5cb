import type { Request, Response } from 'express';
import type { Caller } from '../backend/caller.js';
import { pathSegments, type Refusal } from './document-access.js';

/**
 * Change feeds one user may hold open on one database: one replication of each of a few machines and tabs. Every
 * write to a database wakes each feed held on it, and they all answer before the writer is answered, so the
 * number bounds how long one write may be held.
 */
export const HELD_FEEDS_PER_DATABASE = 8;
/** Change feeds one user may hold open over all databases (the user's own and the organisations' player databases). */
export const HELD_FEEDS_PER_USER = 32;

const HELD = new Set(['continuous', 'longpoll']);

const tooMany: Refusal = { status: 429, error: 'too_many_requests', reason: 'Too many change feeds are open; close one first.' };

/** The feeds held open now, counted per user and per user and database. */
export class HeldFeeds {
  private readonly open = new Map<string, number>();

  /**
   * Takes a place for the request when it is a change feed held open (given back when its answer ends), or
   * answers why it may not be held; any other request passes.
   */
  admit(caller: Caller, request: Request, response: Response): Refusal | undefined {
    const [database, part] = pathSegments(request.path) ?? [];
    const feed = request.query['feed'];
    if (part !== '_changes' || typeof feed !== 'string' || !HELD.has(feed)) return undefined;
    const places: Array<[string, number]> = [
      [`user\u0000${caller.userId}`, HELD_FEEDS_PER_USER],
      [`database\u0000${caller.userId}\u0000${database}`, HELD_FEEDS_PER_DATABASE],
    ];
    if (places.some(([key, limit]) => (this.open.get(key) ?? 0) >= limit)) return tooMany;
    for (const [key] of places) this.open.set(key, (this.open.get(key) ?? 0) + 1);
    response.once('close', () => {
      for (const [key] of places) {
        const left = this.open.get(key)! - 1;
        if (left === 0) this.open.delete(key);
        else this.open.set(key, left);
      }
    });
    return undefined;
  }
}
