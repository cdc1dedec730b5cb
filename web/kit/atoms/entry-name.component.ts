import { ChangeDetectionStrategy, Component, inject } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { map, switchMap } from 'rxjs';

import { EntryNameInputs } from './entry-name-inputs';
import { ATOM_ENTRY_NAMES } from './atom-sources';
import { entryNameParts, type EntryNamePart } from './entry-name-parts';

/** The display window's entry name; the fee, discipline and match inputs match the placeholder's and go unused. */
@Component({
  selector: 'pel-entry-name',
  changeDetection: ChangeDetectionStrategy.OnPush,
  host: { class: 'pel-entry-name', '[class.vertical]': 'vertical()', '[class.align-right]': 'align() === "right"' },
  template: `
    @for (entry of parts(); track $index; let firstEntry = $first) {
      @if (!firstEntry && !vertical()) {
        <span class="separator">/</span>
      }
      @for (part of entry; track $index; let firstPart = $first) {
        @if (!firstPart && !vertical()) {
          <span class="separator">/</span>
        }
        <span class="name" [class]="part.classes">{{ part.text }}</span>
      }
    }
  `,
  styles: `
    :host { display: flex; flex-wrap: nowrap; min-width: 0; overflow: hidden; white-space: nowrap; }
    :host.vertical { flex-direction: column; gap: 2px; }
    :host.align-right { justify-content: flex-end; text-align: right; }
    .name { overflow: hidden; text-overflow: ellipsis; }
    .separator { flex: none; width: 1em; text-align: center; font-weight: bold; color: var(--muted-foreground); }
  `,
})
export class EntryNameComponent extends EntryNameInputs {
  private readonly names = inject(ATOM_ENTRY_NAMES);

  readonly parts = toSignal(
    toObservable(this.entryId).pipe(
      switchMap((ids) => this.names.getEntriesFromIds(ids)),
      map(entryNameParts),
    ),
    { initialValue: [] as EntryNamePart[][] },
  );
}
