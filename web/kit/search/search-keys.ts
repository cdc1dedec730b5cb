import type { SearchItem } from './search-item';
import type { SearchModel } from './search-model';

export type SearchKeyResult =
  | { type: 'handled' }
  | { type: 'confirmed'; item: SearchItem }
  | { type: 'dismissed' }
  | { type: 'ignored' };

/**
 * Turns a key press into a model action. The event is left alone: the caller cancels the browser's default
 * for every verdict but "ignored".
 */
export function handleSearchKey(event: Pick<KeyboardEvent, 'key'>, model: SearchModel): SearchKeyResult {
  switch (event.key) {
    case 'ArrowDown':
      model.moveSelection(1);
      return { type: 'handled' };
    case 'ArrowUp':
      model.moveSelection(-1);
      return { type: 'handled' };
    case 'Enter': {
      const item = model.confirmSelection();
      return item ? { type: 'confirmed', item } : { type: 'handled' };
    }
    case 'Escape':
      return { type: 'dismissed' };
    default:
      return { type: 'ignored' };
  }
}
