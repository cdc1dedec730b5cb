import type { DisplayWidget } from '../config';
import type { DisplayWidgetControlValues } from '../channel/display-channel-messages';
import type { WidgetDefinition, WidgetOptionDefinition } from './widget-definition';

export const SCREEN_KEY = '_screen';
export const GLOBAL_KEY = '_global';

const present = (value: unknown): boolean => value !== undefined && value !== null;

function typed(option: WidgetOptionDefinition, value: unknown): unknown {
  return option.type === 'number' || option.type === 'fontSize' ? Number(value) : value;
}

/**
 * A copy of the widget whose options hold exactly the definition's properties: a global option
 * from `_global`, a screen-wide one from `_screen`, any other from the widget's own control
 * values, then its stored options; the default otherwise. False, 0 and empty text count as values.
 */
export function resolveWidgetConfig(
  definition: WidgetDefinition,
  widget: DisplayWidget,
  values: DisplayWidgetControlValues = {},
): DisplayWidget {
  const own = values[widget._id] ?? {};
  const screen = values[SCREEN_KEY] ?? {};
  const global = values[GLOBAL_KEY] ?? {};
  const stored = widget.options ?? {};
  const options: Record<string, unknown> = {};
  for (const option of definition.options ?? []) {
    const { property } = option;
    let value: unknown;
    if (option.global) value = present(global[property]) ? global[property] : option.default;
    else if (option.screenWide) value = present(screen[property]) ? screen[property] : option.default;
    else value = [own[property], stored[property]].find(present) ?? option.default;
    options[property] = typed(option, value);
  }
  return { ...widget, options };
}

/** One control value under `key`, else `fallback`, else the option's default. */
export function resolveWidgetOption(
  values: DisplayWidgetControlValues,
  key: string,
  property: string,
  definition: WidgetDefinition,
  fallback?: unknown,
): unknown {
  const option = definition.options?.find((candidate) => candidate.property === property);
  const value = values[key]?.[property];
  if (present(value)) return option ? typed(option, value) : value;
  return present(fallback) ? fallback : option?.default;
}
