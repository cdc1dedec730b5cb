import type { Server } from 'node:http';
import { join } from 'node:path';
import express from 'express';
import type { OriginPolicy } from '../cors-policy.js';
import type { Accounts } from '../identity/accounts.js';
import { jsonBody } from '../json-body.js';
import type { TokenService } from '../identity/tokens.js';
import { AccountData } from './account-data.js';
import { requireCaller } from './caller.js';
import { errorHandler, HttpError } from './http-error.js';
import { openRoutes, signedInRoutes } from './public-routes.js';
import { Realtime } from './realtime.js';
import { pushBody } from './push-body-reader.js';
import { MISSING_ROUTE, syncRoutes } from './sync-routes.js';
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
  origins: OriginPolicy;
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
  app.use(options.origins.middleware());
  app.post(`${basePath}/:sport/tournaments/sync${MISSING_ROUTE}`, ...pushBody());
  app.use(basePath, jsonBody());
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
  const realtime = new Realtime(server, { namespace: `${basePath}/sync`, tokens, store, origins: options.origins });
  return realtime;
}
