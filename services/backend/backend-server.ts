import type { Server } from 'node:http';
import { join } from 'node:path';
import cors from 'cors';
import express from 'express';
import type { Accounts } from '../identity/accounts.js';
import type { TokenService } from '../identity/tokens.js';
import { AccountData } from './account-data.js';
import { OVERRIDE_HEADER, requireCaller } from './caller.js';
import { errorHandler, HttpError } from './http-error.js';
import { openRoutes, signedInRoutes } from './public-routes.js';
import { Realtime } from './realtime.js';
import { syncRoutes } from './sync-routes.js';
import { TournamentStore } from './tournament-store.js';
import { registrationRoutes } from '../registration/registration-routes.js';
import { userRoutes } from './user-routes.js';

export interface BackendOptions {
  dataDir: string;
  basePath: string;
  publicBase: string;
  accounts: Accounts;
  tokens: TokenService;
  joinableGroups: readonly string[];
}

export const corsOptions: cors.CorsOptions = {
  origin: true,
  allowedHeaders: ['Content-Type', 'Authorization', OVERRIDE_HEADER, 'X-Amz-Target', 'X-Amz-User-Agent', 'Cache-Control', 'Accept'],
  maxAge: 600,
};

/**
 * Cross-origin access for the program's pages (served from the desktop's own scheme or a browser origin).
 * Requests carry bearer tokens, never cookies, so no credentials are allowed; a preflight from a page
 * outside the loopback address space is answered for the private-network check as well.
 */
export function crossOrigin(): express.RequestHandler[] {
  return [
    (request, response, next) => {
      if (request.header('access-control-request-private-network') === 'true') response.setHeader('Access-Control-Allow-Private-Network', 'true');
      next();
    },
    cors(corsOptions),
  ];
}

/** REST under the versioned base and the real-time channel on the same HTTP server. */
export function attachBackend(server: Server, options: BackendOptions): Realtime {
  const { dataDir, basePath, tokens } = options;
  const store = new TournamentStore(join(dataDir, 'tournaments'));
  store.ensureDir();
  const data = new AccountData(dataDir);
  const imageDir = join(dataDir, 'result-page-images');
  const routeOptions = { ...options, data, store, imageDir };

  const app = express();
  app.disable('x-powered-by');
  app.use(crossOrigin());
  app.use(basePath, express.json({ limit: '16mb', strict: false }));
  app.use(basePath, openRoutes(routeOptions));
  app.use(`${basePath}/registration`, registrationRoutes(options));
  app.use(basePath, requireCaller(tokens));
  app.use(`${basePath}/:sport/tournaments/sync`, syncRoutes(store, () => realtime));
  app.use(`${basePath}/:sport/user/:userId`, userRoutes({ data, imageDir, publicBase: options.publicBase }));
  app.use(basePath, signedInRoutes(routeOptions));
  app.use((_request, _response, next) => next(new HttpError(404, 'Not found')));
  app.use(errorHandler);

  server.on('request', app);
  // Attached after the REST app: socket.io takes its own path and hands every other request on.
  const realtime = new Realtime(server, `${basePath}/sync`, tokens, store);
  return realtime;
}
