import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { switchMap } from 'rxjs';

import { EntryNameService } from '../../store/entry-names/entry-name-service';

/**
 * Renders an entry's name as plain text where the entry-name placeholder asks for one, until the
 * workspace brings its entry-name component. It takes the placeholder's six inputs.
 */
@Component({
  selector: 'pel-entry-name-stand-in',
  template: '{{ name() }}',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class EntryNameStandInComponent {
  readonly entryId = input.required<string | readonly string[]>();
  readonly vertical = input(false);
  readonly align = input('left');
  readonly entryFeeEnabled = input(false);
  readonly disciplineId = input<string>();
  readonly match = input<unknown>();

  private readonly names = inject(EntryNameService);
  readonly name = toSignal(toObservable(this.entryId).pipe(switchMap((ids) => this.names.getStringFromIds(ids))), {
    initialValue: '',
  });
}
