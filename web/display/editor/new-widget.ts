import type { DisplayWidget } from '../config';
import type { WidgetDefinition } from '../registry';
import { randomId } from '../stores/screen-config.service';

/** A widget of one cell at the top left with every option at its default; the grid moves it to a free cell. */
export function newWidget(definition: WidgetDefinition): DisplayWidget {
  const widget = { _id: randomId(7), cols: 1, rows: 1, x: 0, y: 0, type: definition.id } as DisplayWidget;
  if (definition.options?.length) {
    widget.options = Object.fromEntries(definition.options.map((option) => [option.property, option.default]));
  }
  return widget;
}
