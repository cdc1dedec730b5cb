import type { WidgetType } from '../config';
import type { WidgetDefinition } from './widget-definition';
import {
  CURRENT_MATCHES,
  ELIMINATION_TREE,
  IMAGE,
  NEXT_MATCHES,
  PREV_MATCHES,
  QR_CODE,
  REGISTRATION_LIST,
  SNOW,
  STANDINGS_TABLE,
  TEXT,
  TOURNAMENT_NAME,
  USER_TEXT,
} from './widget-definitions';

const REGISTERED: readonly WidgetDefinition[] = [
  TOURNAMENT_NAME,
  CURRENT_MATCHES,
  NEXT_MATCHES,
  PREV_MATCHES,
  ELIMINATION_TREE,
  REGISTRATION_LIST,
  STANDINGS_TABLE,
  IMAGE,
  TEXT,
  USER_TEXT,
  QR_CODE,
  SNOW,
];

/** The widget types the editor offers, in the order of its menu. */
export const WidgetRegistry = {
  getAll(): readonly WidgetDefinition[] {
    return REGISTERED;
  },
  getById(type: WidgetType | string): WidgetDefinition | undefined {
    return REGISTERED.find((definition) => definition.id === type);
  },
};
