/**
 * Kit buttons own their clicks: nothing bubbles, and a disabled button reports nothing. A submit
 * button inside a form keeps its default, so a click or Enter in one of the form's fields submits it.
 */
export function handleButtonClick<T>(event: Event, disabled: boolean, emit: (value: T) => void, value: T): void {
  if (disabled || !submitsForm(event.currentTarget)) event.preventDefault();
  event.stopPropagation();
  if (!disabled) emit(value);
}

function submitsForm(target: EventTarget | null): boolean {
  return target instanceof HTMLButtonElement && target.type === 'submit' && target.form !== null;
}
