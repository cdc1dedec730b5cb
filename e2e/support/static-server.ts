// Serves the browser build on a free loopback port, as a static host does: files as they are,
// and index.html for any other path, so that deep links reach the router.
import { createReadStream } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { basename, extname, join, normalize, sep } from 'node:path';

import { hostingCacheControl } from './hosting-headers';

export const BROWSER_BUILD = 'dist/main-app/browser';

const CONTENT_TYPES: Readonly<Record<string, string>> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.ico': 'image/x-icon',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
};

export interface StaticServer {
  /** http://127.0.0.1:<port> */
  readonly origin: string;
  readonly port: number;
  close(): Promise<void>;
}

export interface StaticServerOptions {
  root?: string;
  /** Rewrites the text of the edition configurations (`pel-app-config.json`) as they are served. */
  editionConfig?: (text: string) => string;
  /** Nothing kept by the browser (the tests' default), or kept as the edition's static host lets it be. */
  caching?: 'none' | 'hosting';
}

export async function startStaticServer({ root = BROWSER_BUILD, editionConfig, caching = 'none' }: StaticServerOptions = {}): Promise<StaticServer> {
  const base = normalize(root);
  const server = createServer(async (request, response) => {
    const path = requestPath(request.url);
    if (path === undefined) {
      response.writeHead(400).end();
      return;
    }
    const file = await servedFile(base, path);
    const served = `/${file.slice(base.length + 1)}`;
    response.writeHead(200, {
      'content-type': CONTENT_TYPES[extname(file)] ?? 'application/octet-stream',
      'cache-control': caching === 'hosting' ? hostingCacheControl(served) : 'no-store',
    });
    if (editionConfig && basename(file) === 'pel-app-config.json') response.end(editionConfig(await readFile(file, 'utf8')));
    else createReadStream(file).pipe(response);
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address() as AddressInfo;
  return { origin: `http://127.0.0.1:${port}`, port, close: () => closeServer(server) };
}

/** The decoded path of a request, none when its escapes are broken. */
function requestPath(url = '/'): string | undefined {
  try {
    return decodeURIComponent(new URL(url, 'http://127.0.0.1').pathname);
  } catch {
    return undefined;
  }
}

/** The file for a request path; a path outside the build or without a file gets index.html. */
async function servedFile(base: string, path: string): Promise<string> {
  const candidate = normalize(join(base, path));
  if (candidate.startsWith(base + sep)) {
    const found = await stat(candidate).catch(() => undefined);
    if (found?.isFile()) return candidate;
  }
  return join(base, 'index.html');
}

function closeServer(server: Server): Promise<void> {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(() => resolve()));
}
