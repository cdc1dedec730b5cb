import { Injectable, inject } from '@angular/core';
import { TranslateService } from '@ngx-translate/core';

import { DateService } from '../../shell/i18n';
import { SnackbarService } from '../../shell/toasts';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { PdfGeneratorService } from './pdf-generator.service';
import { PrintData } from './print-data';
import { PrintLogoLoader } from './print-logo-loader';
import { buildPrintDocument, type PrintRequest } from './print-request';

const FILE_NAMES: Record<PrintRequest['document'], string> = {
  scoreSheets: 'score-sheets.pdf',
  matches: 'matches.pdf',
  standings: 'standings.pdf',
};

/**
 * Prints documents of the open tournament. Each is built anew from its current state; errors while
 * collecting the data reach the caller, errors of the PDF library are only logged.
 */
@Injectable({ providedIn: 'root' })
export class PrintService {
  private readonly tournaments = inject(TournamentService);
  private readonly entryNames = inject(EntryNameService);
  private readonly translate = inject(TranslateService);
  private readonly dates = inject(DateService);
  private readonly logos = inject(PrintLogoLoader);
  private readonly pdf = inject(PdfGeneratorService);
  private readonly snackbar = inject(SnackbarService);

  generateScoreSheets(stageId: string, groupId?: string, roundIndex?: number, onlyActive = false): Promise<void> {
    return this.print({ document: 'scoreSheets', stageId, groupId, roundIndex, onlyActive });
  }

  generateMatches(stageId: string, groupId?: string, roundIndex?: number, onlyActive = false, includeFinished = false): Promise<void> {
    return this.print({ document: 'matches', stageId, groupId, roundIndex, onlyActive, includeFinished });
  }

  /** The final table for a knock-out stage, whatever group was chosen; else the standings. */
  generateStandings(stageId: string, groupId?: string): Promise<void> {
    return this.print({ document: 'standings', stageId, groupId });
  }

  private async print(request: PrintRequest): Promise<void> {
    const data = this.data();
    const chrome = { footerDateText: data.footerDate(this.dates.dateLocale()), logo: await this.logos.loadLogoLargeForPdf() };
    const document = buildPrintDocument(data, chrome, request);
    // Score sheets of no match would be one blank page: say so instead.
    if (request.document === 'scoreSheets' && Array.isArray(document.content) && document.content.length === 0) {
      this.snackbar.toast(request.onlyActive ? 'TOURNAMENT-PRINT_MESSAGE-NO_ANNOUNCED_MATCHES' : 'TOURNAMENT-PRINT_MESSAGE-NO_MATCHES');
      return;
    }
    await this.pdf.openPdf(document, FILE_NAMES[request.document]);
  }

  private data(): PrintData {
    return new PrintData({
      reader: this.tournaments.reader,
      tournamentId: this.tournaments.tournamentId(),
      translate: (key, params) => this.translate.instant(key, params) as string,
      getEntriesInstant: (ids) => this.entryNames.getEntriesInstant(ids),
    });
  }
}
