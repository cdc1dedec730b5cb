import { InjectionToken } from '@angular/core';

import type { PartnerServerAddresses } from './socket-io-adapter';

export const PARTNER_SERVER_NAMES = ['vbd', 'vbd-local', 'vbd-stage'] as const;
export type PartnerServerName = (typeof PARTNER_SERVER_NAMES)[number];

/** The development server of the partner runs on this machine. */
const LOCAL_PARTNER = 'http://127.0.0.1:9003';

/**
 * The partner display servers by route name. Their production and staging host names are settings
 * of a deployment; this build knows only the local development server.
 */
export const PARTNER_DISPLAY_SERVERS = new InjectionToken<Partial<Record<PartnerServerName, PartnerServerAddresses>>>(
  'PartnerDisplayServers',
  { factory: () => ({ 'vbd-local': { url: `${LOCAL_PARTNER}/presentation`, backendUrl: `${LOCAL_PARTNER}/commander` } }) },
);

export function isPartnerServerName(name: string | undefined): name is PartnerServerName {
  return PARTNER_SERVER_NAMES.includes(name as PartnerServerName);
}
