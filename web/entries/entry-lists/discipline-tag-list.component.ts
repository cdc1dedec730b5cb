import { ChangeDetectionStrategy, Component, computed, inject, input, output, signal } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';
import { TranslatePipe } from '@ngx-translate/core';

import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { IconComponent } from '../../kit/buttons/icon.component';
import { LinkButtonDirective } from '../../kit/buttons/link-button.directive';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import type { Discipline, DisciplineId, EntryId, EntryRelation, PreRegistration } from '../../store/records/entities';
import { injectTournaments } from '../../workspace/workspace-engine';
import { EntriesPopoverComponent } from '../popover/entries-popover.component';

type Assignment = EntryRelation | PreRegistration;

interface TagView {
  assignment: Assignment;
  shortName: string;
  name: string;
  players: string;
}

/** The disciplines of an entry as tags; beyond the visible ones a "+N" button lists them all. */
@Component({
  selector: 'app-discipline-tag-list',
  imports: [EntriesPopoverComponent, IconButtonComponent, IconComponent, LinkButtonDirective, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './discipline-tag-list.component.html',
  styleUrl: './discipline-tag-list.component.scss',
})
export class DisciplineTagListComponent {
  private readonly tournaments = injectTournaments();
  private readonly entryNames = inject(EntryNameService);

  readonly assignments = input.required<readonly Assignment[]>();
  readonly entryId = input.required<EntryId>();
  readonly removeEnabled = input(false);
  readonly maxVisible = input(3);
  readonly remove = output<{ entryId: EntryId; disciplineId: DisciplineId }>();

  /** The open pop-over: one tag's removal, or the list of all when it names no tag. */
  protected readonly open = signal<{ anchor: HTMLElement; tag?: TagView } | undefined>(undefined);

  /** Followed, so that a renamed discipline shows its new names on every tag at once. */
  private readonly disciplines = toSignal(this.tournaments.streams.disciplines(this.tournaments.tournamentId()), {
    initialValue: [] as Discipline[],
  });

  protected readonly tags = computed<TagView[]>(() => {
    const byId = new Map(this.disciplines().map((discipline) => [discipline._id, discipline]));
    return this.assignments().map((assignment) => {
      const discipline = byId.get(assignment.disciplineId) ?? this.tournaments.reader.disciplineById(assignment.disciplineId);
      return {
        assignment,
        shortName: discipline.shortName,
        name: discipline.name,
        players: assignment.playerIds.map((id) => this.entryNames.getEntryNameString(id) || 'N.N.').join(' / '),
      };
    });
  });
  protected readonly visible = computed(() => {
    const all = this.tags();
    return all.length <= this.maxVisible() + 1 ? all : all.slice(0, this.maxVisible());
  });
  protected readonly hidden = computed(() => this.tags().length - this.visible().length);

  protected entryName(): string {
    return this.entryNames.getEntryNameString(this.entryId());
  }

  protected openTag(tag: TagView, anchor: HTMLElement): void {
    if (this.removeEnabled()) this.open.set({ anchor, tag });
  }

  protected openAll(anchor: HTMLElement): void {
    this.open.set({ anchor });
  }

  protected removeTag(tag: TagView): void {
    this.open.set(undefined);
    this.remove.emit({ entryId: tag.assignment.entryId, disciplineId: tag.assignment.disciplineId });
  }
}
