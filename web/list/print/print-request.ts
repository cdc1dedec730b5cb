import type { TDocumentDefinitions } from 'pdfmake/interfaces';

import { isEliminationMode } from '../../modes/registry';
import type { PrintData } from './print-data';
import { finalTableDocument, matchesDocument, scoreSheetsDocument, standingsDocument } from './print-documents';
import type { PrintChrome, PrintDocumentInput } from './print-model';

/** One printed document and its scope. */
export type PrintRequest =
  | { document: 'scoreSheets'; stageId: string; groupId?: string; roundIndex?: number; onlyActive: boolean }
  | { document: 'matches'; stageId: string; groupId?: string; roundIndex?: number; onlyActive: boolean; includeFinished: boolean }
  | { document: 'standings'; stageId: string; groupId?: string };

/** Whether a standings request prints the final table: the stage plays a knock-out. */
export function isFinalTableStage(data: PrintData, stageId: string): boolean {
  return isEliminationMode(data.stageMode(stageId));
}

/** The document definition of a request, built anew from the tournament's current state. */
export function buildPrintDocument(data: PrintData, chrome: PrintChrome, request: PrintRequest): TDocumentDefinitions {
  const stageId = request.stageId;
  const base = (columnHeaders: Record<string, string> = {}): PrintDocumentInput => ({
    tournamentName: data.tournamentName(),
    stageName: data.stagePrintName(stageId),
    chrome,
    texts: data.texts(columnHeaders),
  });
  switch (request.document) {
    case 'scoreSheets':
      return scoreSheetsDocument(base(), data.rounds(stageId, request), {
        onlyActive: request.onlyActive,
        scoreLabels: data.scoreLabels(stageId),
      });
    case 'matches':
      return matchesDocument(base(), data.rounds(stageId, request), request);
    case 'standings': {
      if (isFinalTableStage(data, stageId)) return finalTableDocument(base(), data.finalStandingsGroups(stageId));
      const groups = data.standingsGroups(stageId, request.groupId);
      return standingsDocument(base(data.columnHeaders(groups)), groups);
    }
  }
}
