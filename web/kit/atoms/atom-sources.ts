import { InjectionToken, type Type } from '@angular/core';
import type { Observable } from 'rxjs';

import type { Discipline, DisciplineId } from '../../store/records/entities';
import type { EntryNameService } from '../../store/entry-names/entry-name-service';

/** The open tournament's streams, as far as the atoms read them. */
export type AtomStreams = { disciplineById(disciplineId: DisciplineId): Observable<Discipline> };
export const ATOM_STREAMS = new InjectionToken<AtomStreams>('AtomStreams');

/** The window's entry-name service. */
export type AtomEntryNames = Pick<EntryNameService, 'getEntriesFromIds'>;
export const ATOM_ENTRY_NAMES = new InjectionToken<AtomEntryNames>('AtomEntryNames');

/** The entry-name component of this window: the workspace's in the main window, the display's own variant elsewhere. */
export const ENTRY_NAME_COMPONENT = new InjectionToken<Type<unknown>>('EntryNameComponent');
