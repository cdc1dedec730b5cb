import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import express from 'express';
import { Server as SocketServer } from 'socket.io';
import { OriginPolicy } from '../cors-policy.js';
import { closableServer } from '../server-shutdown.js';

/**
 * A stand-in for a partner display server on loopback: the two HTTP reads under `/commander` and
 * the socket.io namespace `/presentation`. What it serves is set by the code that runs it.
 */
export interface PresentationStandIn {
  port: number;
  /** The HTTP base a display reads from. */
  backendUrl: string;
  /** The socket address of the namespace. */
  socketUrl: string;
  /** The main configuration answered for a tournament (any JSON value: a partner may send anything). */
  setMainConfig(tournamentId: string, config: unknown): void;
  /** The export answered for a tournament. */
  setTournament(tournamentId: string, dump: unknown): void;
  /** Tells the connected displays of a tournament to read it again. */
  announceTournament(tournamentId: string): void;
  pushState(tournamentId: string, state: unknown): void;
  pushTransactions(tournamentId: string, transactions: unknown): void;
  /** Breaks every display connection as a network failure would; the displays reconnect by themselves. */
  disconnectAll(): void;
  /** With `recordRequests`, the paths of the latest requests (at most `KEPT_REQUESTS`), oldest first; else empty. */
  readonly requests: string[];
  close(): Promise<void>;
}

/** Requests whose paths are kept: enough to follow a display's reads, bounded however long the stand-in runs. */
export const KEPT_REQUESTS = 1000;

/**
 * `recordRequests` is for the tests that follow a display's reads; the services' own stand-in keeps nothing of a
 * request, so that no caller can make it grow.
 */
export async function startPresentationStandIn({
  host = '127.0.0.1',
  port = 0,
  origins = new OriginPolicy(),
  recordRequests = true,
} = {}): Promise<PresentationStandIn> {
  const configs = new Map<string, unknown>();
  const dumps = new Map<string, unknown>();
  const requests: string[] = [];

  const app = express();
  app.disable('x-powered-by');
  app.use(origins.middleware());
  if (recordRequests) {
    app.use((request, _response, next) => {
      requests.push(request.path);
      if (requests.length > KEPT_REQUESTS) requests.splice(0, requests.length - KEPT_REQUESTS);
      next();
    });
  }
  const answer = (map: Map<string, unknown>) => (request: express.Request, response: express.Response) => {
    const id = String(request.params['tournamentId']);
    if (map.has(id)) response.json(map.get(id));
    else response.status(404).json({ message: 'Not found' });
  };
  app.get('/commander/tournaments/:tournamentId/displays/config', answer(configs));
  app.get('/commander/tournaments/:tournamentId/export', answer(dumps));
  app.use((_request, response) => void response.status(404).json({ message: 'Not found' }));
  // A malformed escape in the address, or anything else that fails: a plain answer, never a page with a stack.
  app.use((error: unknown, _request: express.Request, response: express.Response, _next: express.NextFunction) => {
    if (error instanceof URIError) return void response.status(400).json({ message: 'Malformed percent-escape in the address' });
    console.error('presentation: a request failed', error);
    response.status(500).json({ message: 'Internal error' });
  });

  const server: Server = createServer(app);
  const closable = closableServer(server);
  const io = new SocketServer(server, origins.socketOptions());
  const presentation = io.of('/presentation');
  presentation.on('connection', (socket) => {
    const tournamentId = socket.handshake.query['tournamentId'];
    if (typeof tournamentId === 'string') void socket.join(tournamentId);
  });

  const actual = await new Promise<number>((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve((server.address() as AddressInfo).port));
  });
  const origin = `http://${host.includes(':') ? `[${host}]` : host}:${actual}`;
  return {
    port: actual,
    backendUrl: `${origin}/commander`,
    socketUrl: `${origin}/presentation`,
    requests,
    setMainConfig: (id, config) => void configs.set(id, config),
    setTournament: (id, dump) => void dumps.set(id, dump),
    announceTournament: (id) => void presentation.to(id).emit('update:tournament', { tournamentId: id }),
    pushState: (id, state) => void presentation.to(id).emit('update:state', state),
    pushTransactions: (id, transactions) => void presentation.to(id).emit('update:transaction', { transactions }),
    disconnectAll: () => presentation.sockets.forEach((socket) => socket.conn.close()),
    close: () => closable.close(() => io.close()),
  };
}
