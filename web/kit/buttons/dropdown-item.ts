/** One choice of a dropdown button or a notice's action menu; `label` is a translation key. */
export interface DropdownItem<T = unknown> {
  label: string;
  value: T;
  icon?: string;
}
