/** The index of the tab whose element is the target or holds it; -1 for a click between tabs. */
export function tabIndexOfTarget(tabs: readonly HTMLElement[], target: EventTarget | null): number {
  if (!(target instanceof Node)) return -1;
  return tabs.findIndex((tab) => tab.contains(target));
}
