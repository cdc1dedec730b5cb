import { homedir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { DEFAULT_ALLOWED_ORIGINS } from './cors-policy.js';

/** Where the local services listen and keep their data. Every value is a setting with a fixed default. */
export interface ServiceSettings {
  /** Always a loopback address; anything else is refused. */
  host: string;
  identityPort: number;
  backendPort: number;
  documentPort: number;
  /** The stand-in for a partner display server, which the editions name for the local development server. */
  presentationPort: number;
  /** Versioned REST base path of the backend; the real-time namespace is this path followed by `/sync`. */
  basePath: string;
  dataDir: string;
  userPoolId: string;
  clientId: string;
  /** Lifetime of id and access tokens, in seconds (`--access-token-lifetime`). */
  tokenSeconds: number;
  /** Lifetime of a sign-in's refresh token, in seconds (`--refresh-token-lifetime`); past it the user signs in again. */
  refreshTokenSeconds: number;
  /** Groups a user may join or leave through `users/me/groups/<group>` (the organisations' groups). */
  joinableGroups: string[];
  /** Players in each fixture federation database filled at the first start of a data folder; 0 for none. */
  federationPlayers: number;
  /** Page origins that may call the services: exact origins, or `scheme://host:*` for any port. */
  allowedOrigins: string[];
}

export const DEFAULT_PORTS = { identity: 47310, backend: 47311, document: 47312, presentation: 47313 } as const;

const LOOPBACK = new Set(['127.0.0.1', '::1']);

export function defaultDataDir(env: NodeJS.ProcessEnv = process.env): string {
  const base = env['XDG_DATA_HOME'] || join(homedir(), '.local', 'share');
  return join(base, 'com.boulemark.desktop.manager', 'services');
}

export function defaultSettings(env: NodeJS.ProcessEnv = process.env): ServiceSettings {
  return {
    host: '127.0.0.1',
    identityPort: DEFAULT_PORTS.identity,
    backendPort: DEFAULT_PORTS.backend,
    documentPort: DEFAULT_PORTS.document,
    presentationPort: DEFAULT_PORTS.presentation,
    basePath: '/v1',
    dataDir: defaultDataDir(env),
    userPoolId: 'eu-central-1_localonly',
    clientId: 'local-only-client',
    tokenSeconds: 3600,
    refreshTokenSeconds: 30 * 86_400,
    joinableGroups: ['wlmca', 'tarvokimbe', 'gnvb', 'korv', 'wumd', 'qirn'],
    federationPlayers: 2500,
    allowedOrigins: [...DEFAULT_ALLOWED_ORIGINS],
  };
}

function port(text: string, name: string): number {
  const value = Number(text);
  if (!Number.isInteger(value) || value < 0 || value > 65535) throw new Error(`${name} must be a port number, got "${text}"`);
  return value;
}

/** The longest a user pool lets an access token live (a day) and a refresh token (ten years). */
const MAX_SECONDS = { 'access-token-lifetime': 86_400, 'refresh-token-lifetime': 3650 * 86_400 } as const;

/** Whole seconds from 1 to the setting's longest. */
function tokenLifetime(text: string, name: keyof typeof MAX_SECONDS): number {
  const value = Number(text);
  if (!/^\d+$/.test(text) || value < 1 || value > MAX_SECONDS[name]) {
    throw new Error(`${name} must be a whole number of seconds from 1 to ${MAX_SECONDS[name]}, got "${text}"`);
  }
  return value;
}

/** Settings from the command line (`--data-dir`, `--identity-port`, …) over the defaults. */
export function settingsFromArgs(args: string[], env: NodeJS.ProcessEnv = process.env): ServiceSettings {
  const { values } = parseArgs({
    args,
    options: {
      host: { type: 'string' },
      'identity-port': { type: 'string' },
      'backend-port': { type: 'string' },
      'document-port': { type: 'string' },
      'presentation-port': { type: 'string' },
      'base-path': { type: 'string' },
      'data-dir': { type: 'string' },
      'user-pool-id': { type: 'string' },
      'client-id': { type: 'string' },
      'joinable-groups': { type: 'string' },
      'federation-players': { type: 'string' },
      'allowed-origins': { type: 'string' },
      'access-token-lifetime': { type: 'string' },
      'refresh-token-lifetime': { type: 'string' },
    },
    strict: true,
  });
  const settings = defaultSettings(env);
  if (values.host) settings.host = values.host;
  if (values['identity-port']) settings.identityPort = port(values['identity-port'], 'identity-port');
  if (values['backend-port']) settings.backendPort = port(values['backend-port'], 'backend-port');
  if (values['document-port']) settings.documentPort = port(values['document-port'], 'document-port');
  if (values['presentation-port']) settings.presentationPort = port(values['presentation-port'], 'presentation-port');
  if (values['base-path']) settings.basePath = values['base-path'];
  if (values['data-dir']) settings.dataDir = values['data-dir'];
  if (values['user-pool-id']) settings.userPoolId = values['user-pool-id'];
  if (values['client-id']) settings.clientId = values['client-id'];
  if (values['joinable-groups'] !== undefined) {
    settings.joinableGroups = values['joinable-groups'].split(',').map((group) => group.trim()).filter(Boolean);
  }
  if (values['federation-players'] !== undefined) {
    const count = Number(values['federation-players']);
    if (!Number.isInteger(count) || count < 0) throw new Error(`federation-players must be a whole number, got "${values['federation-players']}"`);
    settings.federationPlayers = count;
  }
  if (values['access-token-lifetime'] !== undefined) settings.tokenSeconds = tokenLifetime(values['access-token-lifetime'], 'access-token-lifetime');
  if (values['refresh-token-lifetime'] !== undefined) {
    settings.refreshTokenSeconds = tokenLifetime(values['refresh-token-lifetime'], 'refresh-token-lifetime');
  }
  if (values['allowed-origins'] !== undefined) {
    settings.allowedOrigins = values['allowed-origins'].split(',').map((origin) => origin.trim()).filter(Boolean);
  }
  return checkSettings(settings);
}

export function checkSettings(settings: ServiceSettings): ServiceSettings {
  if (!LOOPBACK.has(settings.host)) throw new Error(`The services listen on loopback only, not on "${settings.host}"`);
  if (!/^\/[A-Za-z0-9_\-/]*[A-Za-z0-9_-]$/.test(settings.basePath)) throw new Error(`Invalid base path "${settings.basePath}"`);
  if (!/^[\w-]+_[0-9a-zA-Z]+$/.test(settings.userPoolId)) throw new Error(`Invalid user pool id "${settings.userPoolId}"`);
  const badOrigin = settings.allowedOrigins.find((origin) => !/^[a-z][a-z0-9+.-]*:\/\/[^/\s]+$/.test(origin));
  if (badOrigin !== undefined) throw new Error(`Invalid allowed origin "${badOrigin}"`);
  if (settings.joinableGroups.includes('admin')) throw new Error('The group "admin" cannot be joinable');
  return settings;
}

/** The pool name the identity client mixes into its password proof: the part of the pool id after "_". */
export function poolName(settings: ServiceSettings): string {
  return settings.userPoolId.split('_')[1];
}
