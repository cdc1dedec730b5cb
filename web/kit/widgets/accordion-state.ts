import { effect, signal, untracked, type OutputEmitterRef, type Signal } from '@angular/core';

/**
 * The open state of an accordion: starts open, follows the input only where it differs, and
 * announces every change. Call from an injection context.
 */
export function accordionState(openInput: Signal<boolean>, openChange: OutputEmitterRef<boolean>) {
  const open = signal(true);
  const toggle = () => {
    open.update((value) => !value);
    openChange.emit(open());
  };
  effect(() => {
    const wanted = openInput();
    untracked(() => {
      if (wanted !== open()) toggle();
    });
  });
  return { open: open.asReadonly(), toggle };
}
