export type ButtonAppearance = 'primary' | 'secondary' | 'tertiary';
export type ButtonColor = 'primary' | 'secondary' | 'tertiary' | 'error' | 'text' | 'select';
export type ButtonSize = 'large' | 'medium' | 'small' | 'tiny';

/** The style-sheet classes of a kit button. */
export function buttonClasses(appearance: ButtonAppearance, color: ButtonColor, size: ButtonSize): string {
  return `appearance-${appearance} color-${color} size-${size}`;
}
