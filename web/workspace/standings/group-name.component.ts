import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import type { Group } from '../../store/records/entities';

/** A group's name (which may be a translation key), else "Group <order + 1>". */
@Component({
  selector: 'pel-group-name',
  imports: [TranslatePipe],
  template: `{{ key() | translate: params() }}`,
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class GroupNameComponent {
  readonly group = input.required<Pick<Group, 'name' | 'order'>>();
  readonly key = computed(() => this.group().name || 'COMMON-TOURNAMENT-GROUP_NAME');
  readonly params = computed(() => (this.group().name ? undefined : { index: this.group().order + 1 }));
}
