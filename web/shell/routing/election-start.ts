import { Logger } from '../logging';
import { markStart } from '../startup/start-marks';
import { browserElectionEnvironment, TabElection } from './tab-election';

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
    browserElectionEnvironment(Logger.get('TabMasterElectionService'), () => {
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
