import type { NextFunction, Request, Response } from 'express';
import type { AccessClaims, TokenService } from '../identity/tokens.js';
import { LruCache } from '../storage/lru-cache.js';
import { accessDenied, HttpError } from './http-error.js';

/** Who sent a request: the token's subject, and the id it acts under (another user's only for an admin). */
export interface Caller extends AccessClaims {
  userId: string;
}

export const OVERRIDE_HEADER = 'x-pel-user-id-override';

/** The access token of an `Authorization` value: the bare token, or one after "Bearer ". */
export function bearerToken(header: string | undefined): string | undefined {
  const value = header?.trim();
  if (!value) return undefined;
  return value.startsWith('Bearer ') ? value.slice(7).trim() : value;
}

/**
 * How long a checked token is taken without checking it again. Checking the signature is the largest
 * part of a small request's work. A kept check never outlives the token, and any sign-out makes every
 * kept check void, so the cache never lets in a token the identity service no longer takes.
 */
export const VERIFIED_TOKEN_MS = 5000;

interface KeptCheck {
  claims: AccessClaims;
  until: number;
  revocations: number;
}

const verified = new WeakMap<TokenService, LruCache<string, KeptCheck>>();

async function verifiedClaims(tokens: TokenService, token: string): Promise<AccessClaims> {
  let cache = verified.get(tokens);
  if (!cache) verified.set(tokens, (cache = new LruCache({ entries: 1000, size: Number.POSITIVE_INFINITY })));
  const known = cache.get(token);
  if (known && known.until > Date.now() && known.revocations === tokens.revocations) return known.claims;
  const revocations = tokens.revocations;
  const claims = await tokens.verifyAccessToken(token);
  cache.set(token, { claims, until: Math.min(Date.now() + VERIFIED_TOKEN_MS, claims.expiresAt), revocations }, 1);
  return claims;
}

export async function resolveCaller(tokens: TokenService, token: string | undefined, override: unknown): Promise<Caller> {
  if (!token) throw new HttpError(401, 'Missing access token');
  let claims: AccessClaims;
  try {
    claims = await verifiedClaims(tokens, token);
  } catch {
    throw new HttpError(401, 'Invalid access token');
  }
  const admin = claims.groups.includes('admin');
  const wanted = typeof override === 'string' && override.length > 0 && override.length <= 200 ? override : undefined;
  // Acting as another user is an administrator's right: anyone else asking for it is refused, not served as themselves.
  if (wanted && wanted !== claims.sub && !admin) throw accessDenied();
  return { ...claims, userId: wanted ?? claims.sub };
}

/**
 * Calls `end` once the caller's token stops being valid: at its expiry, or at the sign-out that revokes it.
 * For connections that only listen, which send nothing the token could be checked on. Answers the stop.
 */
export function watchSession(tokens: TokenService, caller: AccessClaims, end: () => void): () => void {
  let ended = false;
  const finish = () => {
    if (ended) return;
    stop();
    end();
  };
  const expiry = setTimeout(finish, Math.max(0, caller.expiresAt - Date.now()));
  const unwatch = tokens.onRevoked(() => {
    if (!tokens.stillValid(caller)) finish();
  });
  const stop = () => {
    ended = true;
    clearTimeout(expiry);
    unwatch();
  };
  if (!tokens.stillValid(caller)) finish();
  return stop;
}

/** Requires a valid access token; the caller is then `response.locals.caller`. */
export function requireCaller(tokens: TokenService) {
  return (request: Request, response: Response, next: NextFunction) => {
    resolveCaller(tokens, bearerToken(request.header('authorization')), request.header(OVERRIDE_HEADER))
      .then((caller) => {
        response.locals['caller'] = caller;
        next();
      })
      .catch(next);
  };
}

export const callerOf = (response: Response): Caller => response.locals['caller'] as Caller;
