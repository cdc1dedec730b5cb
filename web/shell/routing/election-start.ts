import { markStart } from '../startup/start-marks';
import { browserElectionEnvironment, TabElection, type TabElectionEnvironment } from './tab-election';

// This module and what it imports are the start's first code: no library and not the logger, whose
// code comes with the framework's, so that the election begins as soon as this small part is in.

/**
 * The election of this page, begun before the application's code is loaded, so that its wait
 * overlaps that loading, the configuration and the translations instead of following them.
 */
export interface EarlyElection {
  readonly election: TabElection;
  /** Where a lost election leads; a loss decided before this is set is passed on when it is. */
  whenNotMain(handler: () => void): void;
}

/**
 * Starts the election at once unless the page opens under "display", where it never runs. Any other
 * first address starts it anyway with the first navigation ("/" leads to the list).
 */
export function startElectionEarly(path: string): EarlyElection | undefined {
  if (path.split('/').find((part) => part !== '') === 'display') return undefined;
  let handler: (() => void) | undefined;
  let lostBeforeHandler = false;
  const election = new TabElection(
    browserElectionEnvironment(deferredLog('TabMasterElectionService'), () => {
      if (handler) handler();
      else lostBeforeHandler = true;
    }),
  );
  election.start();
  markStart('election-begun');
  void election.isMainTab().then(() => markStart('election'));
  return {
    election,
    whenNotMain(next) {
      handler = next;
      if (lostBeforeHandler) next();
      lostBeforeHandler = false;
    },
  };
}

/** Log lines written through the application's logger once its code is in, in their order. */
function deferredLog(name: string): TabElectionEnvironment['log'] {
  const logger = import('../logging/logger').then(({ Logger }) => Logger.get(name));
  const write =
    (level: 'debug' | 'warn') =>
    (...args: unknown[]) =>
      void logger.then(
        (log) => log[level](...args),
        () => console[level](...args),
      );
  return { debug: write('debug'), warn: write('warn') };
}
