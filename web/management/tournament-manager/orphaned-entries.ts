import type { NamedLogger } from '../../shell/logging';
import type { EntryId, TournamentId } from '../../store/records/entities';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentWriter } from '../../store/writer/tournament-writer';

/** Removes entries that nothing in the tournament uses any more; a removed team releases its members. */
export class OrphanedEntries {
  constructor(
    private readonly tournamentId: TournamentId,
    private readonly reader: TournamentReader,
    private readonly writer: TournamentWriter,
    private readonly logger: NamedLogger,
  ) {}

  async removeIfOrphaned(entryId: EntryId): Promise<void> {
    const entry = this.reader.entryOrNullById(entryId);
    if (!entry) return;
    if (!(await this.removeOne(entryId))) return;
    if (entry.type !== 'team') return;
    for (const member of entry.players) if (member) await this.removeOne(member);
  }

  private isOrphaned(entryId: EntryId): boolean {
    return (
      this.reader.directAssignmentsByEntryId(this.tournamentId, entryId).length === 0 &&
      this.reader.preRegistrationsByEntryId(this.tournamentId, entryId).length === 0 &&
      this.reader.teamsByPlayerId(entryId).length === 0
    );
  }

  /** Whether the entry was removed; a failed removal is logged and counts as kept. */
  private async removeOne(entryId: EntryId): Promise<boolean> {
    if (!entryId || !this.reader.entryOrNullById(entryId) || !this.isOrphaned(entryId)) return false;
    this.logger.debug(`Remove orphaned entry: ${entryId}`);
    // The writer reports a failed removal only on the console; the entry is then still there.
    await this.writer.removeEntry(entryId);
    if (!this.reader.entryOrNullById(entryId)) return true;
    this.logger.warn(`Failed to remove orphaned entry: ${entryId}`);
    return false;
  }
}
