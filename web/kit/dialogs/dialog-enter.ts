/**
 * Enter on a focused button or link presses that control (the ×, Cancel, a picker's step): a dialog
 * whose Enter saves leaves such a key to it.
 */
export function enterPressesFocusedControl(event: Event): boolean {
  return event.target instanceof Element && !!event.target.closest('button, a[href], [role="button"]');
}
