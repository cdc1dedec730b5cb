import { Injectable, inject } from '@angular/core';
import { MatDialog } from '@angular/material/dialog';

import { saveFile } from '../../shell/desktop';
import { Logger } from '../../shell/logging';
import { LOG_STORAGE } from '../../shell/root';
import { SnackbarService } from '../../shell/toasts';
import { newZip } from '../export/new-zip';
import { databaseDumpZip, debugDownloadName, dumpDatabases } from './database-dump';
import { TournamentListDebugDialogComponent } from './tournament-list-debug-dialog.component';

/** The list's developer tools: the log and database downloads and the debug dialog. */
@Injectable({ providedIn: 'root' })
export class ListDebugTools {
  private readonly log = Logger.get('TournamentListComponent');
  private readonly logStorage = inject(LOG_STORAGE);
  private readonly snackbar = inject(SnackbarService);
  private readonly dialog = inject(MatDialog);

  async exportLogs(): Promise<void> {
    this.log.info('exportLogs()');
    this.snackbar.toast('TOURNAMENT_LIST-SNACKBAR-EXPORTING_LOGS');
    const zip = await newZip();
    zip.file('logs.txt', await this.logStorage.exportLogsAsText());
    const archive = await zip.generateAsync({ type: 'blob', compression: 'DEFLATE' });
    await saveFile(archive, debugDownloadName('logs', new Date()));
  }

  /** Every readable database goes into the archive; those that could not be read are named in an error toast. */
  async exportDatabaseDump(): Promise<void> {
    this.log.info('exportDatabaseDump()');
    this.snackbar.toast('TOURNAMENT_LIST-SNACKBAR-EXPORTING_DATABASE');
    const dump = await dumpDatabases(indexedDB);
    await saveFile(await databaseDumpZip(dump), debugDownloadName('dump', new Date()));
    if (dump.failures.length > 0) {
      const detail = dump.failures.map(({ name, error }) => `${name}: ${error}`).join(', ');
      this.snackbar.errToast('TOURNAMENT_LIST-SNACKBAR-DATABASE_DUMP_INCOMPLETE', detail);
    }
  }

  debugTransactions(): void {
    this.dialog.open(TournamentListDebugDialogComponent, { panelClass: 'pel', backdropClass: 'pel' });
  }
}
