// A loopback proxy to the backend, HTTP and web sockets alike, that can hold or refuse requests: the
// network faults the synchronisation must live through.
import { createServer, request as forward, type ServerResponse } from 'node:http';
import type { AddressInfo, Socket } from 'node:net';
import { connect } from 'node:net';

/** A proxy to the backend, HTTP and web sockets alike, that can hold the next request to a path or refuse those to one. */
export interface HoldingProxy {
  url: string;
  /** The next POST whose path ends so is taken and never answered. */
  holdNext(pathEnd: string): void;
  held: () => number;
  /** How many POSTs whose path ends so the backend answered through the proxy. */
  answered(pathEnd: string): number;
  /** Every later POST whose path ends so is answered with the status and a message, as the backend refuses one. */
  refuse(pathEnd: string, status: number, message: string): void;
  /** Ends every connection but the held ones, as a network failure would. */
  dropConnections(): void;
  close(): Promise<void>;
}

export async function holdingProxy(backendUrl: string): Promise<HoldingProxy> {
  const target = new URL(backendUrl);
  const answeredPaths: string[] = [];
  const held: ServerResponse[] = [];
  const connections = new Set<Socket>();
  let holding: string | undefined;
  const refusals: { pathEnd: string; status: number; message: string }[] = [];
  const server = createServer((request, response) => {
    const path = request.url ?? '/';
    if (holding && request.method === 'POST' && path.endsWith(holding)) {
      holding = undefined;
      held.push(response);
      request.resume();
      return;
    }
    const refusal = request.method === 'POST' ? refusals.find((candidate) => path.endsWith(candidate.pathEnd)) : undefined;
    if (refusal) {
      request.resume();
      const headers = { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': request.headers.origin ?? '*' };
      response.writeHead(refusal.status, headers).end(JSON.stringify({ message: refusal.message }));
      return;
    }
    const upstream = forward({ host: target.hostname, port: target.port, method: request.method, path, headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode ?? 502, answer.headers);
      answer.pipe(response);
      answer.on('end', () => request.method === 'POST' && answeredPaths.push(path));
    });
    upstream.on('error', () => response.destroy());
    request.pipe(upstream);
  });
  server.on('connection', (socket) => {
    connections.add(socket);
    socket.on('close', () => connections.delete(socket));
  });
  server.on('upgrade', (request, socket, head) => {
    const upstream = connect(Number(target.port), target.hostname, () => {
      const lines = [`${request.method} ${request.url} HTTP/1.1`];
      for (let i = 0; i < request.rawHeaders.length; i += 2) lines.push(`${request.rawHeaders[i]}: ${request.rawHeaders[i + 1]}`);
      upstream.write(`${lines.join('\r\n')}\r\n\r\n`);
      upstream.write(head);
      socket.pipe(upstream).pipe(socket);
    });
    const end = () => (socket.destroy(), upstream.destroy());
    upstream.on('error', end).on('close', end);
    socket.on('error', end).on('close', end);
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const heldSockets = () => new Set(held.map((response) => response.socket));
  return {
    url: `http://127.0.0.1:${(server.address() as AddressInfo).port}${target.pathname}`,
    holdNext: (pathEnd) => void (holding = pathEnd),
    refuse: (pathEnd, status, message) => void refusals.push({ pathEnd, status, message }),
    held: () => held.length,
    answered: (pathEnd) => answeredPaths.filter((path) => path.endsWith(pathEnd)).length,
    dropConnections() {
      const keep = heldSockets();
      for (const socket of connections) if (!keep.has(socket)) socket.destroy();
    },
    close: () => {
      for (const socket of connections) socket.destroy();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
