import { ChangeDetectionStrategy, Component, computed, inject, input } from '@angular/core';
import { toSignal } from '@angular/core/rxjs-interop';

import { DisciplineNameComponent } from '../../../kit/atoms/discipline-name.component';
import { EntryNamePlaceholderComponent } from '../../../kit/atoms/entry-name-placeholder.component';
import { AbstractTournamentService } from '../../../shell/engine';
import { whileLoaded } from '../display-tournament-streams';
import { colorClassOf, letterBlocks, type LetterBlock } from './letter-blocks';

type EntriesByDiscipline = { disciplineId: string; entryIds: string[] }[];

function injectEntriesByDiscipline() {
  return toSignal(whileLoaded((streams, id) => streams.entriesGroupedByDisciplines(id), [] as EntriesByDiscipline), {
    initialValue: [] as EntriesByDiscipline,
  });
}

/** Every registered name once, in letter blocks flowing through the columns. */
@Component({
  selector: 'display-app-alphabetical-list',
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <div class="alphabetical" [class.letters]="showLetterBlocks()">
      <!-- A letter can open two blocks where the locale sorts a pair of letters apart ("Ch" after "H"). -->
      @for (block of blocks(); track $index) {
        <div class="letter-group">
          <div class="letter">{{ block.letter }}</div>
          <ul>
            @for (team of block.teams; track $index) {
              <li [class]="team.colorClass">{{ team.name }}</li>
            }
          </ul>
        </div>
      }
    </div>
  `,
})
export class AlphabeticalListComponent {
  readonly showLetterBlocks = input(true);
  readonly tournamentId = input.required<string>();
  readonly columnCount = input(1);

  private readonly tournaments = inject(AbstractTournamentService);
  private readonly byDiscipline = injectEntriesByDiscipline();
  protected readonly blocks = computed((): LetterBlock[] => {
    const ids = [...new Set(this.byDiscipline().flatMap((item) => item.entryIds))];
    if (!ids.length) return [];
    const { reader } = this.tournaments;
    return letterBlocks(reader.entriesByIds(ids).map((entry) => ({ name: reader.convertEntryToSimple(entry).name, colorClass: colorClassOf(entry) })));
  });
}

/** Numbered lists per discipline in check-in order. */
@Component({
  selector: 'display-app-numbered-list',
  imports: [DisciplineNameComponent, EntryNamePlaceholderComponent],
  changeDetection: ChangeDetectionStrategy.OnPush,
  template: `
    <ul class="number-sorted">
      @for (item of byDiscipline(); track item.disciplineId) {
        @if (byDiscipline().length > 1) {
          <h3><pel-discipline-name [disciplineId]="item.disciplineId" /></h3>
        }
        @for (entryId of item.entryIds; track entryId; let index = $index) {
          <li>
            <span class="index">{{ index + 1 }}</span>
            <span class="entry"><pel-entry-name-placeholder [entryId]="entryId" /></span>
          </li>
        }
      }
    </ul>
  `,
})
export class NumberedListComponent {
  readonly tournamentId = input.required<string>();
  readonly sortOrder = input<'asc' | 'desc'>('asc');
  readonly columnCount = input(1);
  protected readonly byDiscipline = injectEntriesByDiscipline();
}
