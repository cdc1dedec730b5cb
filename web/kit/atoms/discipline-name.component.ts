import { ChangeDetectionStrategy, Component, inject, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { map, of, switchMap } from 'rxjs';

import { ATOM_STREAMS } from './atom-sources';
import { formatDisciplineLabel } from './labels';

@Component({
  selector: 'pel-discipline-name',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `{{ label() }}`,
})
export class DisciplineNameComponent {
  private readonly streams = inject(ATOM_STREAMS);
  readonly disciplineId = input<string>();
  readonly label = toSignal(
    toObservable(this.disciplineId).pipe(
      switchMap((id) => (id ? this.streams.disciplineById(id).pipe(map(formatDisciplineLabel)) : of(''))),
    ),
    { initialValue: '' },
  );
}
