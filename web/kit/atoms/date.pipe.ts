import { inject, Pipe, type PipeTransform } from '@angular/core';

import { DateService, type DateInput, type DatePreset } from '../../shell/i18n';

/** Impure so that a change of the interface language shows at once. */
@Pipe({ name: 'pelDate', pure: false })
export class PelDatePipe implements PipeTransform {
  private readonly dates = inject(DateService);

  transform(value: DateInput, preset: DatePreset = 'date'): string {
    return this.dates.format(value, preset);
  }
}
