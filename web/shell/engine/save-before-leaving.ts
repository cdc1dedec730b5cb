import type { TournamentService } from '../../store/tournament-service/tournament-service';

declare global {
  interface Window {
    /** Called by the desktop host before it closes the window; the window closes when it completes. */
    __PEL_BEFORE_CLOSE__?: () => Promise<void>;
  }
}

/**
 * A page that is hidden, reloaded or closed stores at once what autosave has not stored yet: the
 * store closes a transaction only 100 ms after the last change, and a page going away runs no
 * timer any more. The store also keeps a copy in local storage, for a reload that ends the write.
 * The desktop host asks before it closes the window and waits for the write.
 */
export function saveBeforeLeaving(tournaments: Pick<TournamentService, 'saveBeforeLeaving'>, view: Window = window): void {
  const save = () => tournaments.saveBeforeLeaving();
  view.addEventListener('pagehide', () => void save());
  view.document.addEventListener('visibilitychange', () => {
    if (view.document.visibilityState === 'hidden') void save();
  });
  view.__PEL_BEFORE_CLOSE__ = save;
}
