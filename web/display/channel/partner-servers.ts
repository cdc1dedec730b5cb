import { InjectionToken, inject } from '@angular/core';

import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import type { PartnerServerAddresses } from './socket-io-adapter';

export const PARTNER_SERVER_NAMES = ['vbd', 'vbd-local', 'vbd-stage'] as const;
export type PartnerServerName = (typeof PARTNER_SERVER_NAMES)[number];

export type PartnerServers = Partial<Record<PartnerServerName, PartnerServerAddresses>>;

/**
 * The two addresses of each partner display server the edition names by its origin: the socket
 * namespace `/presentation` and the HTTP base `/commander`. Only known names with an http(s)
 * origin count; anything else is left out with a log line.
 */
export function partnerServersFrom(origins: Partial<Record<string, string>>): PartnerServers {
  const servers: PartnerServers = {};
  for (const [name, origin] of Object.entries(origins)) {
    const url = httpUrl(origin);
    if (!isPartnerServerName(name) || !url) {
      Logger.get('PartnerServers').warn(`Partner display server "${name}" left out: "${origin}" is not an http(s) address`);
      continue;
    }
    const base = url.origin;
    servers[name] = { url: `${base}/presentation`, backendUrl: `${base}/commander` };
  }
  return servers;
}

function httpUrl(text: string | undefined): URL | undefined {
  try {
    const url = new URL(text ?? '');
    return url.protocol === 'http:' || url.protocol === 'https:' ? url : undefined;
  } catch {
    return undefined;
  }
}

/** The partner display servers of the edition configuration; the local services stand in for the development one. */
export const PARTNER_DISPLAY_SERVERS = new InjectionToken<PartnerServers>('PartnerDisplayServers', {
  factory: () => partnerServersFrom(inject(AppConfigService).getPartnerDisplayServers()),
});

export function isPartnerServerName(name: string | undefined): name is PartnerServerName {
  return PARTNER_SERVER_NAMES.includes(name as PartnerServerName);
}
