/** One choice of a dropdown button or a notice's action menu; `label` is a translation key. */
export interface DropdownItem<T = unknown> {
  label: string;
  /** Parameters of the label's text, such as `{ name }` for "Start {name}". */
  labelParams?: Record<string, unknown>;
  value: T;
  icon?: string;
}
