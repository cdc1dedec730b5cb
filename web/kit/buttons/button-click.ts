/** Kit buttons own their clicks: nothing bubbles, and a disabled button reports nothing. */
export function handleButtonClick<T>(event: Event, disabled: boolean, emit: (value: T) => void, value: T): void {
  event.preventDefault();
  event.stopPropagation();
  if (!disabled) emit(value);
}
