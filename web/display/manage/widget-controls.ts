import type { DisplayScreen, DisplayWidget } from '../config';
import type { DisplayWidgetControlValues } from '../channel/display-channel-messages';
import { GLOBAL_KEY, SCREEN_KEY, WidgetRegistry, type WidgetOptionDefinition } from '../registry';

/** One remote-control field of the management page. */
export interface ControlDescriptor {
  property: string;
  option: WidgetOptionDefinition;
  controlName: string;
  value: unknown;
}

export interface WidgetControls {
  widget: DisplayWidget;
  controls: ControlDescriptor[];
}

export interface ScreenControls {
  global: ControlDescriptor[];
  screen: ControlDescriptor[];
  widgets: WidgetControls[];
}

const present = (value: unknown) => value !== undefined && value !== null;

function sharedControls(
  screen: DisplayScreen,
  values: DisplayWidgetControlValues,
  key: typeof GLOBAL_KEY | typeof SCREEN_KEY,
  takes: (option: WidgetOptionDefinition) => boolean,
): ControlDescriptor[] {
  const controls: ControlDescriptor[] = [];
  for (const widget of screen.widgets) {
    for (const option of WidgetRegistry.getById(widget.type)?.options ?? []) {
      if (!option.remoteControl || !takes(option) || controls.some((c) => c.property === option.property)) continue;
      const stored = values[key]?.[option.property];
      controls.push({ property: option.property, option, controlName: `${key}-${option.property}`, value: present(stored) ? stored : option.default });
    }
  }
  return controls;
}

/** The remote-controllable options of a screen: global ones, screen-wide ones, then per widget in screen order. */
export function screenControls(screen: DisplayScreen | undefined, values: DisplayWidgetControlValues): ScreenControls {
  if (!screen) return { global: [], screen: [], widgets: [] };
  const widgets = screen.widgets
    .map((widget): WidgetControls => {
      const options = (WidgetRegistry.getById(widget.type)?.options ?? []).filter((o) => o.remoteControl && !o.screenWide && !o.global);
      const controls = options.map((option) => {
        const value = [values[widget._id]?.[option.property], widget.options?.[option.property]].find(present) ?? option.default;
        return { property: option.property, option, controlName: `${widget._id}-${option.property}`, value };
      });
      return { widget, controls };
    })
    .filter((item) => item.controls.length > 0);
  return {
    global: sharedControls(screen, values, GLOBAL_KEY, (option) => !!option.global),
    screen: sharedControls(screen, values, SCREEN_KEY, (option) => !!option.screenWide && !option.global),
    widgets,
  };
}

/** Every control's current value, grouped as the displays read them; a group without controls is left out. */
export function controlValues(controls: ScreenControls, valueOf: (controlName: string) => unknown): DisplayWidgetControlValues {
  const collect = (list: ControlDescriptor[]) => Object.fromEntries(list.map((c) => [c.property, valueOf(c.controlName)]));
  const result: DisplayWidgetControlValues = {};
  if (controls.global.length) result[GLOBAL_KEY] = collect(controls.global);
  if (controls.screen.length) result[SCREEN_KEY] = collect(controls.screen);
  for (const { widget, controls: own } of controls.widgets) result[widget._id] = { ...result[widget._id], ...collect(own) };
  return result;
}
