import { Logger } from '../../shell/logging';
import { GNVB_CHALLENGER } from './gnvb-challenger-wizzard';
import type { Wizzard } from './wizzard';

const log = Logger.get('WizzardService');

/** The registry of tournament wizards; a tournament names its wizard in `wizzard`. */
export class WizzardService {
  readonly availableWizzards = new Map<string, Wizzard>([[GNVB_CHALLENGER.name, GNVB_CHALLENGER]]);

  getWizzard(name: string | null | undefined): Wizzard | undefined {
    if (!name) return undefined;
    const wizzard = this.availableWizzards.get(name);
    if (!wizzard) log.warn(`Wizzard ${name} not found`);
    return wizzard;
  }

  getSettingsUrl(name: string | null | undefined): string | undefined {
    return this.getWizzard(name)?.settingsUrl;
  }

  getBeforePreliminaryHook(name: string | null | undefined): Wizzard['beforePreliminaryHook'] | undefined {
    return this.getWizzard(name)?.beforePreliminaryHook;
  }

  getBeforeEliminationHook(name: string | null | undefined): Wizzard['beforeEliminationHook'] | undefined {
    return this.getWizzard(name)?.beforeEliminationHook;
  }
}

/** The one registry of the application; the engine's wizard port and the pages use it. */
export const WIZZARDS = new WizzardService();
