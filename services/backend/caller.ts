import type { NextFunction, Request, Response } from 'express';
import type { AccessClaims, TokenService } from '../identity/tokens.js';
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

export async function resolveCaller(tokens: TokenService, token: string | undefined, override: unknown): Promise<Caller> {
  if (!token) throw new HttpError(401, 'Missing access token');
  let claims: AccessClaims;
  try {
    claims = await tokens.verifyAccessToken(token);
  } catch {
    throw new HttpError(401, 'Invalid access token');
  }
  const admin = claims.groups.includes('admin');
  const wanted = typeof override === 'string' && override.length > 0 && override.length <= 200 ? override : undefined;
  // Acting as another user is an administrator's right: anyone else asking for it is refused, not served as themselves.
  if (wanted && wanted !== claims.sub && !admin) throw accessDenied();
  return { ...claims, userId: wanted ?? claims.sub };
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
