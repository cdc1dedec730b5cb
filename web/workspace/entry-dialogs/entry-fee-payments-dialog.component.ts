import { ChangeDetectionStrategy, Component, computed, inject, signal } from '@angular/core';
import { MatCheckboxModule } from '@angular/material/checkbox';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';

import { StateTagComponent } from '../../kit/atoms/state-tag.component';
import { ButtonComponent } from '../../kit/buttons';
import { DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent } from '../../kit/dialogs';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { entryDisplayName } from '../../store/records/entry-functions';
import type { Discipline, DisciplineId, Entry, EntryId } from '../../store/records/entities';
import { injectTournaments } from '../workspace-engine';

export interface EntryFeePaymentsDialogData {
  entryIds: EntryId[];
}

interface PaymentRow {
  id: string;
  discipline: Discipline;
  players: { id: EntryId; name: string }[];
  checkedIn: boolean;
}

const NO_PARTNER_ID = '<pel-no-partner>';
const PLAYER_TYPES = new Set(['player', 'player_name', 'team_name']);

/** Records per player and discipline whether the entry fee is paid. */
@Component({
  selector: 'app-view-entry-fee-payments-dialog',
  imports: [
    ButtonComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, MatCheckboxModule,
    StateTagComponent, TabComponent, TabsComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './entry-fee-payments-dialog.component.html',
  styleUrl: './entry-fee-payments-dialog.component.scss',
})
export class EntryFeePaymentsDialogComponent {
  private readonly data = inject<EntryFeePaymentsDialogData>(MAT_DIALOG_DATA);
  protected readonly dialogRef = inject(MatDialogRef<EntryFeePaymentsDialogComponent>);
  private readonly tournaments = injectTournaments();
  private readonly reader = this.tournaments.reader;
  private readonly tournamentId = this.tournaments.tournamentId();

  protected readonly players: Entry[] = this.listPlayers();
  protected readonly tab = signal(0);
  /** One box per player and discipline, shared by every tab; kept across tab changes. */
  private readonly paid = signal(new Map<string, boolean>());
  protected readonly rows = computed(() => {
    const tab = this.tab();
    const rows = this.players.length > 1 && tab === 0 ? this.allRows() : this.playerRows(this.players[Math.max(tab - 1, 0)]!);
    for (const row of rows) for (const p of row.players) this.ensureBox(p.id, row.discipline._id);
    return rows;
  });
  protected readonly allPaid = signal(false);

  constructor() {
    this.resetAllPaid();
  }

  protected names(entry: Entry): string {
    return entryDisplayName(entry, this.reader);
  }

  private listPlayers(): Entry[] {
    return this.data.entryIds.flatMap((id) => {
      const entry = this.reader.entryOrNullById(id);
      if (!entry) throw new Error(`Entry not found: ${id}`);
      if (entry.type === 'team') {
        return entry.players.filter((p): p is EntryId => !!p).map((p) => this.reader.entryOrNullById(p)).filter((p): p is Entry => !!p);
      }
      if (!PLAYER_TYPES.has(entry.type)) throw new Error('Entry is not a player');
      return [entry];
    });
  }

  private player(id: EntryId): { id: EntryId; name: string } {
    return { id, name: entryDisplayName(this.reader.entryOrNullById(id), this.reader) };
  }

  /** The player first, then the other players of the row. */
  private playersOf(first: EntryId | undefined, ids: readonly EntryId[]): { id: EntryId; name: string }[] {
    const rest = ids.filter((id) => id !== first && id !== NO_PARTNER_ID);
    return [...(first ? [first] : []), ...rest].map((id) => this.player(id));
  }

  private playerRows(player: Entry): PaymentRow[] {
    const assignments = this.reader.assignmentsByPlayerId(this.tournamentId, player._id);
    const preRegistrations = this.reader.openPreRegistrationsByPlayerId(this.tournamentId, player._id);
    return this.reader.disciplinesByTournament(this.tournamentId).flatMap((discipline): PaymentRow[] => {
      const assignment = assignments.find((a) => a.disciplineId === discipline._id);
      if (assignment) return [{ id: assignment._id, discipline, players: this.playersOf(player._id, assignment.playerIds), checkedIn: true }];
      const pre = preRegistrations.find((p) => p.disciplineId === discipline._id);
      return pre ? [{ id: pre._id, discipline, players: this.playersOf(player._id, pre.playerIds), checkedIn: false }] : [];
    });
  }

  private allRows(): PaymentRow[] {
    return this.reader.disciplinesByTournament(this.tournamentId).flatMap((discipline) => {
      const seen = new Set<string>();
      const rows: PaymentRow[] = [];
      for (const player of this.players) {
        for (const a of this.reader.assignmentsByPlayerId(this.tournamentId, player._id)) {
          if (a.disciplineId !== discipline._id || seen.has(a.entryId)) continue;
          seen.add(a.entryId);
          rows.push({ id: a._id, discipline, players: this.playersOf(undefined, a.playerIds), checkedIn: true });
        }
      }
      for (const player of this.players) {
        for (const p of this.reader.openPreRegistrationsByPlayerId(this.tournamentId, player._id)) {
          if (p.disciplineId !== discipline._id || seen.has(p._id)) continue;
          seen.add(p._id);
          rows.push({ id: p._id, discipline, players: this.playersOf(undefined, p.playerIds), checkedIn: false });
        }
      }
      return rows;
    });
  }

  private key(playerId: EntryId, disciplineId: DisciplineId): string {
    return `${playerId}|${disciplineId}`;
  }

  private ensureBox(playerId: EntryId, disciplineId: DisciplineId): void {
    const key = this.key(playerId, disciplineId);
    if (this.paid().has(key)) return;
    const stored = this.reader.entryFeePaymentByPlayerAndDiscipline(playerId, disciplineId)?.paid ?? false;
    this.paid().set(key, stored);
  }

  isPaid(playerId: EntryId, disciplineId: DisciplineId): boolean {
    return this.paid().get(this.key(playerId, disciplineId)) ?? false;
  }

  setPaid(playerId: EntryId, disciplineId: DisciplineId, paid: boolean): void {
    this.paid.update((map) => new Map(map).set(this.key(playerId, disciplineId), paid));
  }

  selectTab(index: number): void {
    this.tab.set(index);
    this.resetAllPaid();
  }

  private resetAllPaid(): void {
    const rows = this.rows();
    this.allPaid.set(rows.length > 0 && rows.every((r) => r.players.every((p) => this.isPaid(p.id, r.discipline._id))));
  }

  toggleAll(): void {
    const next = !this.allPaid();
    this.paid.update((map) => {
      const copy = new Map(map);
      for (const row of this.rows()) for (const p of row.players) copy.set(this.key(p.id, row.discipline._id), next);
      return copy;
    });
    this.allPaid.set(next);
  }

  /** One write per player, one after the other; the manager stores only what changed. */
  async save(): Promise<void> {
    const byPlayer = new Map<EntryId, { disciplineId: DisciplineId; paid: boolean }[]>();
    for (const [key, paid] of this.paid()) {
      const [playerId, disciplineId] = key.split('|') as [EntryId, DisciplineId];
      byPlayer.set(playerId, [...(byPlayer.get(playerId) ?? []), { disciplineId, paid }]);
    }
    for (const [playerId, flags] of byPlayer) await this.tournaments.manager.markDisciplinesAsPaid(playerId, flags);
    this.dialogRef.close();
  }
}
