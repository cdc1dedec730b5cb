import { mkdirSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import express from 'express';
import { attachBackend } from './backend/backend-server.js';
import { OriginPolicy } from './cors-policy.js';
import { closableServer } from './server-shutdown.js';
import { createDocumentServer } from './documents/document-server.js';
import { Accounts } from './identity/accounts.js';
import { Decoys } from './identity/decoys.js';
import { SrpWorker } from './identity/srp-engine.js';
import { TokenService } from './identity/tokens.js';
import { UserPoolApi } from './identity/user-pool-api.js';
import { startPresentationStandIn } from './presentation/presentation-stand-in.js';
import { DataFolderLock } from './storage/data-folder-lock.js';
import { removeTemporaryFiles } from './storage/json-file.js';
import { poolName, type ServiceSettings } from './settings.js';

export interface RunningServices {
  ports: { identity: number; backend: number; document: number; presentation: number };
  close(): Promise<void>;
}

function listen(server: Server, host: string, port: number): Promise<number> {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve((server.address() as AddressInfo).port));
  });
}

/** Opens the data folder and starts identity, backend, document server and the partner display stand-in on loopback. */
export async function startServices(settings: ServiceSettings): Promise<RunningServices> {
  mkdirSync(settings.dataDir, { recursive: true, mode: 0o700 });
  const lock = DataFolderLock.acquire(settings.dataDir);
  removeTemporaryFiles(settings.dataDir);
  const origins = new OriginPolicy(settings.allowedOrigins);
  const accounts = new Accounts(settings.dataDir);
  const srp = new SrpWorker();
  const host = settings.host.includes(':') ? `[${settings.host}]` : settings.host;

  const identityServer = createServer();
  const identity = closableServer(identityServer);
  const identityPort = await listen(identityServer, settings.host, settings.identityPort);
  const tokens = await TokenService.open(settings.dataDir, {
    // From the configured address, so that tokens stay valid over a restart.
    issuer: `http://${host}:${settings.identityPort}/${settings.userPoolId}`,
    clientId: settings.clientId,
    tokenSeconds: settings.tokenSeconds,
    refreshTokenSeconds: settings.refreshTokenSeconds,
  }, accounts);
  const identityApp = express();
  identityApp.disable('x-powered-by');
  identityApp.use(origins.middleware());
  const decoys = Decoys.open(settings.dataDir);
  identityApp.use('/', new UserPoolApi({ accounts, tokens, decoys, srp, clientId: settings.clientId, poolName: poolName(settings) }).router());
  identityServer.on('request', identityApp);

  const backendServer = createServer();
  const backend = closableServer(backendServer);
  const backendPort = await listen(backendServer, settings.host, settings.backendPort);
  const realtime = attachBackend(backendServer, {
    dataDir: settings.dataDir,
    basePath: settings.basePath,
    publicBase: `http://${host}:${backendPort}${settings.basePath}`,
    accounts,
    tokens,
    joinableGroups: settings.joinableGroups,
    origins,
  });

  const documentServer = createServer(await createDocumentServer(settings.dataDir, tokens, { federationPlayers: settings.federationPlayers, origins }));
  const documents = closableServer(documentServer);
  const documentPort = await listen(documentServer, settings.host, settings.documentPort);

  // Serves no tournament of its own: a display on the partner route connects and waits.
  const presentation = await startPresentationStandIn({ host: settings.host, port: settings.presentationPort, origins, recordRequests: false });

  return {
    ports: { identity: identityPort, backend: backendPort, document: documentPort, presentation: presentation.port },
    async close() {
      await Promise.all([
        presentation.close(),
        identity.close(),
        backend.close(() => realtime.close()),
        documents.close(),
      ]);
      await srp.close();
      lock.release();
    },
  };
}
