import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { TranslatePipe } from '@ngx-translate/core';

import { EntryNamePlaceholderComponent } from '../../kit/atoms/entry-name-placeholder.component';
import { AbstractTournamentService } from '../../shell/engine';
import type { EntryId, Match, MatchSide } from '../../store/records/entities';

/** A change record as stored: its name and the payload of that change. */
export type ChangeRecord = { change: string } & Record<string, unknown>;

interface EntryRecord {
  type?: string;
  firstName?: string;
  lastName?: string;
  name?: string;
}

/** The line an added entry shows, by its type. */
export function addedEntryLine(entry: EntryRecord): string {
  switch (entry.type) {
    case 'player':
      return `${entry.firstName ?? ''} ${entry.lastName ?? ''}`;
    case 'player_name':
    case 'team_name':
      return entry.name ?? '';
    case 'pre-registration-no-partner':
      return 'N.N.';
    default:
      return '';
  }
}

const listOf = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const sideIds = (side: MatchSide): EntryId | EntryId[] =>
  Array.isArray(side) ? side.filter((id): id is EntryId => id !== null) : (side ?? []);

/** The open tournament's match of that id; none when it is unknown or no tournament is open. */
function openMatch(tournaments: AbstractTournamentService, id: unknown): Match | undefined {
  try {
    return typeof id === 'string' ? tournaments.reader.matchOrNullById(id as Match['_id']) : undefined;
  } catch {
    return undefined;
  }
}

@Component({
  selector: 'app-add-entries-change-details',
  template: `<p>
    @for (line of lines(); track $index) {
      {{ line }}
      @if (!$last) {
        <br />
      }
    }
  </p>`,
  styleUrl: './change-details.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class AddEntriesChangeDetailsComponent {
  readonly change = input.required<ChangeRecord>();
  protected readonly lines = computed(() => listOf<EntryRecord>(this.change()['entries']).map(addedEntryLine));
}

@Component({
  selector: 'app-add-courts-change-details',
  template: `<p>
    @for (name of names(); track $index) {
      {{ name }}
      @if (!$last) {
        <br />
      }
    }
  </p>`,
  styleUrl: './change-details.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class AddCourtsChangeDetailsComponent {
  readonly change = input.required<ChangeRecord>();
  protected readonly names = computed(() => listOf<{ name?: string }>(this.change()['courts']).map((court) => court.name ?? ''));
}

@Component({
  selector: 'app-update-match-change-details',
  imports: [EntryNamePlaceholderComponent],
  template: `
    @if (shown().entries; as entries) {
      <ul>
        @for (side of entries; track $index) {
          <li class="row">
            <pel-entry-name-placeholder [entryId]="ids(side)" />
            @let point = pointAt($index);
            @if (point !== undefined) {
              <span class="points">{{ point }}</span>
            }
          </li>
        }
      </ul>
    }
    @if (changes().state; as state) {
      <span class="state-tag">{{ state }}</span>
    }
  `,
  styleUrl: './change-details.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class UpdateMatchChangeDetailsComponent {
  private readonly tournaments = inject(AbstractTournamentService);
  readonly change = input.required<ChangeRecord>();
  protected readonly changes = computed(() => (this.change()['match'] ?? {}) as Partial<Match>);
  /** The current match overlaid with what the change wrote; the change alone when the match is gone. */
  protected readonly shown = computed<Partial<Match>>(() => {
    const current = openMatch(this.tournaments, this.change()['matchId']);
    return current ? { ...current, ...this.changes() } : this.changes();
  });
  protected readonly ids = sideIds;

  /** The points the change wrote for the side; none when it wrote no points, or they are not a list. */
  protected pointAt(index: number): unknown {
    const points: unknown = this.changes().points;
    return Array.isArray(points) ? points[index] : undefined;
  }
}

@Component({
  selector: 'app-announce-matches-change-details',
  imports: [EntryNamePlaceholderComponent, TranslatePipe],
  template: `<ul>
    @for (line of lines(); track $index) {
      <li class="row">
        @if (line.sides.length > 0) {
          @for (side of line.sides; track $index) {
            <pel-entry-name-placeholder [entryId]="ids(side)" />
            @if (!$last) {
              <span class="vs">{{ 'COMMON-VS' | translate }}</span>
            }
          }
        } @else {
          #{{ line.label }}
        }
      </li>
    }
  </ul>`,
  styleUrl: './change-details.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class AnnounceMatchesChangeDetailsComponent {
  private readonly tournaments = inject(AbstractTournamentService);
  readonly change = input.required<ChangeRecord>();
  protected readonly ids = sideIds;
  protected readonly lines = computed(() => {
    if (!this.tournaments.currentTournamentId$.value) return [];
    return listOf<string>(this.change()['matchIds']).map((id) => {
      const match = openMatch(this.tournaments, id);
      return { sides: match?.entries ?? [], label: match?._id ?? 'unknown' };
    });
  });
}

@Component({
  selector: 'app-pause-entry-change-details',
  imports: [EntryNamePlaceholderComponent],
  template: `<p><pel-entry-name-placeholder [entryId]="entryId()" /></p>`,
  styleUrl: './change-details.scss',
  changeDetection: ChangeDetectionStrategy.OnPush,
})
export class PauseEntryChangeDetailsComponent {
  readonly change = input.required<ChangeRecord>();
  protected readonly entryId = computed(() => String(this.change()['entryId'] ?? '') as EntryId);
}
