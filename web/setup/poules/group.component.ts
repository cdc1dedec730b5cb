import { CdkDrag, CdkDropList, type CdkDragDrop } from '@angular/cdk/drag-drop';
import { ChangeDetectionStrategy, Component, computed, input } from '@angular/core';
import { toObservable, toSignal } from '@angular/core/rxjs-interop';
import { switchMap } from 'rxjs';

import { IconButtonComponent } from '../../kit/buttons';
import { CounterBadgeComponent } from '../../kit/dialogs';
import { Logger } from '../../shell/logging';
import { injectTournaments } from '../setup-engine';
import { DragableEntryListItemComponent } from './dragable-entry-list-item.component';
import { dropOnList, type DropListData } from './group-lists';

/** One group of a stage in group creation: its entries as a drop list. */
@Component({
  selector: 'app-group',
  imports: [CdkDrag, CdkDropList, CounterBadgeComponent, DragableEntryListItemComponent, IconButtonComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    @if (group(); as group) {
      <div class="group-header">
        <span class="group-name">{{ group.name || 'Group ' + (group.order + 1) }}</span>
        <pel-counter-badge [value]="entries().length" />
        <pel-icon-button class="remove-group" icon="delete" size="medium" (click)="removeGroup()" />
      </div>
    }
    <div class="group-list" cdkDropList [cdkDropListData]="listData()" (cdkDropListDropped)="drop($event)">
      @for (entryId of entries(); track entryId) {
        <app-dragable-entry-list-item cdkDrag [cdkDragData]="entryId" [entryId]="entryId" [seedNumber]="seedNumbers()?.[entryId]" />
      }
    </div>
  `,
  styles: `
    :host { display: flex; flex-direction: column; min-height: 296px; border-radius: 12px; padding: 12px; background: var(--card-background, #fff); box-shadow: 0 1px 3px rgb(0 0 0 / 12%); }
    .group-header { display: flex; align-items: center; gap: 8px; font-weight: 500; margin-bottom: 8px; }
    .group-name { flex: 1; }
    .group-list { flex: 1; min-height: 48px; }
  `,
})
export class GroupComponent {
  readonly tournamentId = input.required<string>();
  readonly disciplineId = input.required<string>();
  readonly stageId = input.required<string>();
  readonly groupId = input.required<string>();
  readonly seedNumbers = input<Record<string, number>>();

  private readonly tournaments = injectTournaments();
  private readonly log = Logger.get('GroupComponent');
  readonly group = toSignal(toObservable(this.groupId).pipe(switchMap((id) => this.tournaments.streams.groupById(id))));
  readonly entries = toSignal(toObservable(this.groupId).pipe(switchMap((id) => this.tournaments.streams.entriesByGroupId(id))), {
    initialValue: [] as string[],
  });
  readonly listData = computed<DropListData>(() => ({ source: this.groupId(), list: this.entries() }));

  async removeGroup(): Promise<void> {
    try {
      await this.tournaments.manager.removeGroup(this.groupId());
    } catch (error) {
      this.log.error('removeGroup failed', error);
    }
  }

  drop(event: CdkDragDrop<DropListData>): Promise<void> {
    return dropOnList(this.tournaments, this.stageId(), event);
  }
}
