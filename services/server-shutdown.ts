import type { Server } from 'node:http';
import type { Socket } from 'node:net';

/** How long open sessions get to hear that the services stop before their connections are cut. */
const GOODBYE_MS = 500;

/**
 * How long an idle connection stays open. A client reuses one until a second before the time the server
 * announces; with Node's 5 s a client whose event loop stalls for that second on a busy machine sends its
 * request into a connection the server is closing, and gets a network error.
 */
const IDLE_CONNECTION_MS = 60_000;

export interface ClosableServer {
  /**
   * Stops listening, gives the goodbye (a socket server telling its sessions) a short while, then ends every
   * connection still open. Completes once the server has closed.
   */
  close(goodbye?: () => Promise<unknown>): Promise<void>;
}

/**
 * A server that stops in bounded time whatever its clients do. `server.close()` waits for every connection,
 * and `closeAllConnections()` reaches neither upgraded sockets nor requests that are still arriving: a client
 * that never answers a websocket's closing handshake, keeps a long poll going or never finishes a request
 * would otherwise hold the stop for as long as it likes.
 */
export function closableServer(server: Server): ClosableServer {
  const sockets = new Set<Socket>();
  server.keepAliveTimeout = IDLE_CONNECTION_MS;
  server.on('connection', (socket: Socket) => {
    sockets.add(socket);
    socket.once('close', () => sockets.delete(socket));
  });
  return {
    async close(goodbye) {
      const closed = new Promise<void>((resolve) => server.close(() => resolve()));
      if (goodbye) await Promise.race([goodbye().catch(() => undefined), pause(GOODBYE_MS)]);
      for (const socket of sockets) socket.destroy();
      await closed;
    },
  };
}

const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms).unref());
