import type { CdkDragDrop } from '@angular/cdk/drag-drop';

import type { TournamentManager } from '../../management/tournament-manager';
import type { TournamentReader } from '../../store/reader/tournament-reader';

/** A drop list of the group editor: a group's entries, or the entries without a group. */
export interface DropListData {
  source: string;
  list: string[];
}

export const SUBSTITUTES = 'substitutes';

export interface GroupStore {
  manager: Pick<TournamentManager, 'assignEntriesToGroup'>;
  reader: Pick<TournamentReader, 'groupById'>;
}

/** Stores one list: the entries without a group, or a group's entries in their order. An empty list writes nothing. */
export async function saveList({ manager, reader }: GroupStore, stageId: string, data: DropListData): Promise<void> {
  if (data.list.length === 0) return;
  if (data.source === SUBSTITUTES) {
    await manager.assignEntriesToGroup(data.list, stageId);
    return;
  }
  const group = reader.groupById(data.source);
  await manager.assignEntriesToGroup(data.list, group.stageId, group._id);
}

type ListDrop = Pick<CdkDragDrop<DropListData>, 'previousContainer' | 'container' | 'previousIndex' | 'currentIndex'>;

/** Moves the dragged entry and saves the lists it changed: the source first, then the target. */
export async function dropOnList(store: GroupStore, stageId: string, event: ListDrop): Promise<void> {
  const source = event.previousContainer.data;
  const target = event.container.data;
  const from = [...source.list];
  const [item] = from.splice(event.previousIndex, 1);
  if (item === undefined) return;
  if (source.source === target.source) {
    from.splice(event.currentIndex, 0, item);
    await saveList(store, stageId, { ...source, list: from });
    return;
  }
  const to = [...target.list];
  to.splice(Math.min(event.currentIndex, to.length), 0, item);
  await saveList(store, stageId, { ...source, list: from });
  await saveList(store, stageId, { ...target, list: to });
}
