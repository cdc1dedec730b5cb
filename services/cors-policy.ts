import type { IncomingMessage } from 'node:http';
import cors from 'cors';
import type express from 'express';
import { OVERRIDE_HEADER } from './backend/caller.js';

/** The origin of the pages the desktop host serves from its own scheme. */
export const DESKTOP_ORIGIN = 'pel://localhost';

/**
 * The pages allowed to call the services: the desktop host's scheme and the browser build on loopback,
 * on any port (`ng serve`, the browser tests' static server), also under an edition's name such as
 * `petanque.localhost`.
 */
export const DEFAULT_ALLOWED_ORIGINS = [DESKTOP_ORIGIN, 'http://127.0.0.1:*', 'http://localhost:*', 'http://*.localhost:*', 'http://[::1]:*'];

const HEADERS = ['Content-Type', 'Authorization', OVERRIDE_HEADER, 'X-Amz-Target', 'X-Amz-User-Agent', 'Cache-Control', 'Accept'];

/** An allowed-origin entry as a pattern: `*.` after the scheme for any subdomains, `:*` at the end for any port. */
function originPattern(entry: string): RegExp {
  const escaped = entry.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
  const pattern = escaped.replace(/^([a-z][a-z0-9+.-]*:\/\/)\\\*\\\./, '$1(?:[a-z0-9-]+\\.)+').replace(/:\\\*$/, '(?::\\d{1,5})?');
  return new RegExp(`^${pattern}$`);
}

/**
 * Which page origins may use the services: exact origins, or patterns with `*.` for any subdomains and
 * `:*` for any port. Requests without an `Origin` header come from programs, not pages, and are not a
 * cross-origin matter.
 */
export class OriginPolicy {
  private readonly patterns: RegExp[];

  constructor(origins: readonly string[] = DEFAULT_ALLOWED_ORIGINS) {
    this.patterns = origins.map(originPattern);
  }

  allows(origin: string): boolean {
    return this.patterns.some((pattern) => pattern.test(origin));
  }

  /** True when the request comes from a page this policy refuses. */
  refuses(request: IncomingMessage): boolean {
    const origin = request.headers.origin;
    return origin !== undefined && !this.allows(origin);
  }

  /**
   * Express middleware: a page from any other origin is refused outright, preflight or not, so that
   * even a request a browser sends without asking first does nothing. Bearer tokens, never cookies:
   * no credentials are allowed.
   */
  middleware(): express.RequestHandler[] {
    return [
      (request, response, next) => {
        if (!this.refuses(request)) return next();
        response.status(403).json({ message: 'Origin not allowed' });
      },
      (request, response, next) => {
        // Only reached by allowed origins (or none): a page may then reach the loopback address space.
        if (request.header('access-control-request-private-network') === 'true' && request.header('origin')) {
          response.setHeader('Access-Control-Allow-Private-Network', 'true');
        }
        next();
      },
      cors({ origin: true, allowedHeaders: HEADERS, maxAge: 600 }),
    ];
  }

  /** socket.io options: CORS for the polling transport and the same refusal for WebSocket upgrades, which browsers do not check. */
  socketOptions() {
    return {
      cors: { origin: (origin: string | undefined, done: (error: Error | null, allow?: boolean) => void) => done(null, origin === undefined || this.allows(origin)) },
      allowRequest: (request: IncomingMessage, done: (error: string | null | undefined, success: boolean) => void) => done(null, !this.refuses(request)),
    };
  }
}
