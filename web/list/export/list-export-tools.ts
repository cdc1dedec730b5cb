import { Injectable, inject } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';
import { TranslateService } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { ConfirmationDialogComponent, type ConfirmationDialogData } from '../../kit/dialogs';
import { saveFile } from '../../shell/desktop';
import { TOURNAMENT_ENGINE } from '../../shell/engine';
import type { TournamentMeta } from '../../store/event-log';
import { TournamentExportService, type PlayerDbSource } from '../../store/navigator';
import { PLAYER_DB_LOADER_SERVICE } from '../../players/player-db-tokens';
import { LIST_SYNC_STATE, type ListTools } from '../list-ports';
import { ExportFiles } from './export-files';
import { ImportTournamentDialogComponent } from './import-tournament-dialog.component';
import { SportXMLExporter } from './sport-xml/sport-xml-exporter';
import type { SportXmlDocument } from './sport-xml/sport-xml';
import { SportXmlWriter } from './sport-xml/sport-xml-writer';
import type { TournamentImportDeps } from './tournament-import';

// A window without the player database exports every player with its own id as licence and no club.
const NO_PLAYER_DATABASE: PlayerDbSource = { load: async () => [], getExternalPlayer: () => null };

/** The merged player list of the player database, whose federation records give licences and clubs. */
function playerDatabaseSource(): PlayerDbSource {
  const loader = inject(PLAYER_DB_LOADER_SERVICE, { optional: true });
  if (!loader) return NO_PLAYER_DATABASE;
  return {
    load: () => loader.load(),
    getExternalPlayer: (playerId, source, database) => loader.getExternalPlayer(playerId, source ?? database, database),
  };
}

/**
 * The list's exports and its import, as the list page calls them through `LIST_TOOLS`
 * (`provideTournamentList` joins them with the developer tools).
 */
@Injectable({ providedIn: 'root' })
export class ListExportTools implements ListTools {
  private readonly engine = inject(TOURNAMENT_ENGINE);
  private readonly translate = inject(TranslateService);
  private readonly dialog = inject(MatDialog);
  private readonly sync = inject(LIST_SYNC_STATE);

  readonly exportService = new TournamentExportService({
    eventLog: this.engine.db,
    loader: this.engine.loader,
    sportXml: {
      createExporter: (reader, players, texts) => new SportXMLExporter(reader, players, texts),
      createWriter: (document) => new SportXmlWriter(document as SportXmlDocument),
    },
    playerDb: playerDatabaseSource(),
    translate: (key) => this.translate.instant(key) as string,
  });

  private readonly files = new ExportFiles({ exports: this.exportService, saveFile });

  exportTournament(row: TournamentMeta): Promise<void> {
    return this.files.exportTournament(row);
  }

  exportTournamentDump(row: TournamentMeta): Promise<void> {
    return this.files.exportTournamentDump(row);
  }

  exportTournamentToSportXml(row: TournamentMeta): Promise<void> {
    return this.files.exportTournamentToSportXml(row);
  }

  openImportTournamentDialog(): void {
    const data: TournamentImportDeps = {
      db: this.engine.db,
      confirmReplace: (name) => this.confirmReplace(name),
      synchronise: (tournamentId) => this.sync.triggerFullTournamentSync$.next(tournamentId),
    };
    this.dialog.open(ImportTournamentDialogComponent, { data, panelClass: 'pel', backdropClass: 'pel' });
  }

  private async confirmReplace(name: string): Promise<boolean> {
    const data: ConfirmationDialogData = {
      headline: 'TOURNAMENT_LIST-DIALOG_TITLE-REPLACE_TOURNAMENT',
      message: 'TOURNAMENT_LIST-DIALOG_TEXT-REPLACE_TOURNAMENT',
      messageParams: { name },
      mainButtonLabel: 'TOURNAMENT_LIST-BTN-REPLACE_TOURNAMENT',
    };
    const ref = this.dialog.open(ConfirmationDialogComponent, { data, panelClass: 'pel', backdropClass: 'pel' });
    return (await firstValueFrom(ref.afterClosed())) === true;
  }
}
