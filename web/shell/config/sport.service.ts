import { Logger } from '../logging/logger';

/** The desktop global the host defines before any page script runs; absent in a browser. */
export interface DesktopShell {
  readonly sport: string;
  readonly updates: boolean;
}

declare global {
  interface Window {
    __PEL_DESKTOP__?: DesktopShell;
  }
}

/**
 * The edition key: the name of the edition's configuration folder. The desktop host names it;
 * in a browser the page's host name does.
 */
export class SportService {
  static readonly DEFAULT = 'table_soccer';

  /** Host names of the deployments; the real names are set when a deployment is configured. */
  static readonly DOMAIN_MAPPING: Readonly<Record<string, string>> = {
    'petanque.localhost': 'petanque',
    'boules.localhost': 'petanque',
    'petanque.test': 'petanque',
    'boules.test': 'petanque',
    'localhost': 'table_soccer',
    'table-soccer.localhost': 'table_soccer',
    'foosball.localhost': 'table_soccer',
    'table-soccer.test': 'table_soccer',
    'foosball.test': 'table_soccer',
    'darts.localhost': 'darts',
    'cornhole.localhost': 'cornhole',
    'table-tennis.localhost': 'table_tennis',
    'federation.localhost': 'gnvb',
  };

  private static readonly log = Logger.get('SportService');

  static value(): string {
    const desktop = globalThis.window?.__PEL_DESKTOP__;
    if (typeof desktop?.sport === 'string' && desktop.sport !== '') {
      SportService.log.debug('Found Sport from desktop shell:', desktop.sport);
      return desktop.sport;
    }
    const hostname = globalThis.window?.location?.hostname ?? '';
    SportService.log.debug('Loading sport for domain:', hostname);
    const sport = Object.prototype.hasOwnProperty.call(SportService.DOMAIN_MAPPING, hostname)
      ? SportService.DOMAIN_MAPPING[hostname]!
      : SportService.DEFAULT;
    SportService.log.debug('Found Sport:', sport);
    return sport;
  }
}
