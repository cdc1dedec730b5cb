/** A choice shown as an icon. */
export interface SwitcherItem<T = unknown> {
  value: T;
  icon: string;
}
