import type { DisplayWidget } from '../../config';
import type { WidgetDefinition, WidgetOptionChoice, WidgetOptionType } from '../../registry';

/** One field of the widget settings dialog, in the definition's order. */
export interface WidgetSettingsField {
  type: WidgetOptionType;
  prop: string;
  label: string;
  suffix?: string;
  options?: WidgetOptionChoice[];
  extraClass?: string;
  required: boolean;
}

export function widgetSettingsFields(definition: WidgetDefinition): WidgetSettingsField[] {
  return (definition.options ?? []).map((option) => ({
    type: option.type,
    prop: option.property,
    label: option.translationKey,
    suffix: option.unit,
    options: option.options,
    extraClass: option.extraClass,
    required: !!option.required,
  }));
}

const stored = (value: unknown): boolean => value !== undefined && value !== null;

/** The stored value of each option, else its default; an unset checkbox starts as its default taken as a boolean. */
export function startingValues(definition: WidgetDefinition, widget: DisplayWidget): Record<string, unknown> {
  const options = widget.options ?? {};
  return Object.fromEntries(
    (definition.options ?? []).map((option) => {
      const value = options[option.property];
      if (stored(value)) return [option.property, value];
      return [option.property, option.type === 'checkbox' ? Boolean(option.default) : option.default];
    }),
  );
}
