import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe, TranslateService } from '@ngx-translate/core';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, enterPressesFocusedControl } from '../../kit/dialogs';
import { SearchAutocompleteComponent } from '../../kit/search/search-autocomplete.component';
import type { SimplePlayer } from '../../kit/search/simple-player';
import { Logger } from '../../shell/logging';
import type { Discipline, DisciplineId, EntryId } from '../../store/records/entities';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { injectTournaments } from '../workspace-engine';
import {
  checkedInReplacements,
  deletedMember,
  fieldErrors,
  fieldText,
  NO_PARTNER_TEXT,
  preRegistrationEntries,
  simplePlayerOf,
} from './edit-entry-model';

export interface EditEntryDialogData {
  entryId: EntryId;
  /** The disciplines the entry was shown for. */
  disciplineIds: DisciplineId[];
  /** Edit the pre-registration instead of the checked-in entry. */
  preRegistration: boolean;
}

/** Replaces the player of an entry, or the members of a team, in the disciplines it was shown for. */
@Component({
  selector: 'app-edit-entry-dialog',
  imports: [ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, SearchAutocompleteComponent, TranslatePipe],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './edit-entry-dialog.component.html',
  styleUrl: './edit-entry-dialog.component.scss',
  // Enter saves, after the field has taken the typed or highlighted player; on a button it presses that button.
  host: { '(keydown.enter)': 'onEnter($event)' },
})
export class EditEntryDialogComponent {
  private readonly log = Logger.get('EditEntryDialogComponent');
  private readonly tournaments = injectTournaments();
  private readonly dialogRef = inject(MatDialogRef<EditEntryDialogComponent>);
  private readonly translate = inject(TranslateService);
  private readonly settings = inject(USER_SETTINGS_SERVICE, { optional: true });
  readonly data: EditEntryDialogData = inject(MAT_DIALOG_DATA);

  private readonly reader = this.tournaments.reader;
  private readonly disciplines: Discipline[] = this.data.disciplineIds.map((id) => {
    const discipline = this.reader.disciplineOrNullById(id);
    if (!discipline) throw new Error(`Discipline (${id}) not found`);
    return discipline;
  });
  readonly starting: readonly SimplePlayer[] = this.startingMembers();
  readonly selected = signal<readonly SimplePlayer[]>([...this.starting]);
  readonly errors = signal<readonly (string | undefined)[]>([]);
  readonly hasError = computed(() => this.errors().some((error) => !!error));
  readonly texts = computed(() =>
    this.selected().map((player) => {
      const text = fieldText(player);
      return text === NO_PARTNER_TEXT ? (this.translate.instant(text) as string) : text;
    }),
  );
  readonly playerDbEnabled =
    (this.settings?.enabledPlayerDBs().length ?? 0) > 0 && this.disciplines[0]?.entryType !== 'team_name';

  private startingMembers(): SimplePlayer[] {
    const entry = this.reader.entryById(this.data.entryId);
    if (entry.type !== 'team') return [simplePlayerOf(entry)];
    return entry.players.map((id) => {
      const member = id ? this.reader.entryOrNullById(id) : undefined;
      return member ? simplePlayerOf(member) : deletedMember(id);
    });
  }

  /** Only a pre-registration's last field (never the first) offers the no-partner choice. */
  showNoPartner(index: number): boolean {
    return this.data.preRegistration && index > 0 && index === this.starting.length - 1;
  }

  /** A field left with its name unchanged reports a typed name: the player it shows stays. */
  choose(index: number, player: SimplePlayer): void {
    const current = this.selected()[index];
    if (current && player.type === 'player_name' && fieldText(player) === fieldText(current)) return;
    this.selected.update((players) => players.map((current, at) => (at === index ? player : current)));
    this.check();
  }

  reset(): void {
    this.selected.set([...this.starting]);
    this.errors.set([]);
  }

  private check(): boolean {
    const playingIds = new Set(this.reader.playerIdsByDisciplines(this.data.disciplineIds, { includeDeactivated: true }));
    const errors = fieldErrors({ selected: this.selected(), starting: this.starting, disciplineIds: this.data.disciplineIds, playingIds });
    this.errors.set(errors);
    return !errors.some((error) => !!error);
  }

  /** Manager failures keep the dialog open and reach the global error handler. */
  async save(): Promise<void> {
    if (!this.check()) return;
    const manager = this.tournaments.manager;
    for (const discipline of this.disciplines) {
      if (this.data.preRegistration) {
        const entries = preRegistrationEntries(this.selected(), discipline.entryType);
        await manager.replacePreRegistration(this.data.entryId, entries, discipline._id);
        continue;
      }
      for (const { oldId, entry } of checkedInReplacements(this.data.entryId, this.starting, this.selected(), discipline.entryType)) {
        this.log.info('replaceEntryInDiscipline', discipline._id, oldId, entry._id);
        await manager.replaceEntryInDiscipline(discipline._id, oldId, entry);
      }
    }
    this.dialogRef.close();
  }

  close(): void {
    this.dialogRef.close();
  }

  protected onEnter(event: Event): void {
    if (enterPressesFocusedControl(event)) return;
    event.preventDefault();
    void this.save();
  }
}
