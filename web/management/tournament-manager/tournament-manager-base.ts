import type { DisciplineId, StageId, StoredOptions, Tournament, TournamentId } from '../../store/records/entities';
import { EngineLog } from '../../store/logging';
import type { PersistenceService } from '../../store/persistence/persistence-service';
import type { TournamentReader } from '../../store/reader/tournament-reader';
import type { TournamentWriter } from '../../store/writer/tournament-writer';
import { CourtManager } from '../court-manager';
import { DisciplineManager } from '../discipline-manager/discipline-manager';
import { StageManager } from '../stage-manager/stage-manager';
import { operationLogLine, transactionNameOf } from './operation-frame';
import { OrphanedEntries } from './orphaned-entries';

/** What every operation of the tournament manager stands on: the engine instance, its managers and the shared steps. */
export abstract class TournamentManagerBase {
  readonly courtManager: CourtManager;
  protected readonly logger = EngineLog.get('TournamentManager');
  protected readonly orphans: OrphanedEntries;

  constructor(
    readonly tournamentId: TournamentId,
    protected readonly persistence: PersistenceService,
  ) {
    this.courtManager = new CourtManager(persistence);
    this.orphans = new OrphanedEntries(tournamentId, persistence.reader, persistence.writer, this.logger);
  }

  protected get reader(): TournamentReader {
    return this.persistence.reader;
  }

  protected get writer(): TournamentWriter {
    return this.persistence.writer;
  }

  protected disciplineManager(disciplineId: DisciplineId): DisciplineManager {
    return new DisciplineManager(this.persistence, this.tournamentId, disciplineId);
  }

  protected stageManager(stageId: StageId): StageManager {
    return new StageManager(this.persistence, stageId);
  }

  /** Logs the call and names the transaction its changes form. */
  protected begin(operation: string, args: readonly unknown[], logName = operation): void {
    this.logger.info(operationLogLine(logName, args));
    this.persistence.prepareTransaction(transactionNameOf(operation));
  }

  protected nowIso(): string {
    return new Date(this.writer.timestampGenerator.now()).toISOString();
  }

  protected tournament(): Tournament {
    const tournament = this.reader.tournamentById(this.tournamentId) as Tournament | undefined;
    if (!tournament) throw new Error('Tournament not found');
    return tournament;
  }

  /** Automatic court assignment at the end of an operation that can change what is playable. */
  protected async assignMatches(): Promise<void> {
    const free = await this.courtManager.assignMatches(this.tournamentId);
    if (free.length) {
      this.logger.debug(`Still free courts: ${free.map((c) => c.name).join(', ')}. Try to pre-draw matches`);
    }
  }

  protected async overlayGroupOptions(stageId: StageId, options: StoredOptions): Promise<void> {
    for (const group of this.reader.groupsByStage(stageId))
      await this.writer.updateGroup(group._id, { options: { ...group.options, ...options } });
  }
}
