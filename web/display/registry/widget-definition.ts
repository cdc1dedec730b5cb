import type { WidgetType } from '../config';

export type WidgetOptionType = 'number' | 'fontSize' | 'checkbox' | 'select' | 'text' | 'textarea' | 'file';

export interface WidgetOptionChoice {
  value: string | number;
  label: string;
}

export interface WidgetOptionDefinition {
  type: WidgetOptionType;
  /** The key in the widget's `options` and in the control values. */
  property: string;
  /** Label in the editor and in the remote control. */
  translationKey: string;
  default: unknown;
  required?: boolean;
  /** Offered in the remote control of the management page. */
  remoteControl?: boolean;
  /** One value for the whole screen, under `_screen`. */
  screenWide?: boolean;
  /** One value for every screen, under `_global`. */
  global?: boolean;
  unit?: string;
  options?: WidgetOptionChoice[];
  extraClass?: string;
}

export interface WidgetDefinition {
  id: WidgetType;
  name: string;
  options?: WidgetOptionDefinition[];
}

/** The first part of every key of the display namespace. */
export const DISPLAY_KEY_NAMESPACE = 'DISPLAY';

/** The option label key: the display namespace, WIDGET_CONFIG and the property in upper-case words (`showElapsedTime` gives …SHOW_ELAPSED_TIME). */
export function optionTranslationKey(property: string, prefix = `${DISPLAY_KEY_NAMESPACE}-WIDGET_CONFIG-`): string {
  return prefix + property.replace(/([a-z0-9])([A-Z])/g, '$1_$2').toUpperCase();
}
