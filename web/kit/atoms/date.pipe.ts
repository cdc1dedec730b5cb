import { inject, Pipe, type PipeTransform } from '@angular/core';

import { KIT_DATES, type KitDateInput, type KitDatePreset } from '../kit-ports';

/** Impure so that a change of the interface language shows at once. */
@Pipe({ name: 'pelDate', pure: false })
export class PelDatePipe implements PipeTransform {
  private readonly dates = inject(KIT_DATES);

  transform(value: KitDateInput, preset: KitDatePreset = 'date'): string {
    return this.dates.format(value, preset);
  }
}
