import { TestBed } from '@angular/core/testing';
import { provideTranslateService } from '@ngx-translate/core';

import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { SnackbarService } from '../../shell/toasts';
import { EntryNameService } from '../../store/entry-names/entry-name-service';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { PdfGeneratorService } from './pdf-generator.service';
import { PrintLogoLoader } from './print-logo-loader';
import { PrintService } from './print.service';

afterEach(() => TestBed.resetTestingModule());

/** A swiss round of two matches, the first of them played, and no match announced. */
async function printing() {
  const tournament = await TournamentFixture.create();
  const { stageId, groupId } = await tournament.addGroup('swiss', ['a', 'b', 'c', 'd']);
  const [first] = await tournament.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
  await tournament.writer.updateMatch(first!._id, { state: 'played' });
  await tournament.commit();
  const pdf = { openPdf: vi.fn(async () => undefined) };
  const snackbar = { toast: vi.fn() };
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      { provide: TournamentService, useValue: { reader: tournament.reader, tournamentId: () => tournament.tournamentId } },
      { provide: EntryNameService, useValue: { getEntriesInstant: (id: string | null) => (id ? [{ data: { type: 'player_name' }, names: [id] }] : []) } },
      { provide: PrintLogoLoader, useValue: { loadLogoLargeForPdf: async () => undefined } },
      { provide: PdfGeneratorService, useValue: pdf },
      { provide: SnackbarService, useValue: snackbar },
    ],
  });
  return { service: TestBed.inject(PrintService), pdf, snackbar, stageId };
}

describe('PrintService', () => {
  it('says that no announced match fits instead of opening a blank page of score sheets', async () => {
    const { service, pdf, snackbar, stageId } = await printing();
    await service.generateScoreSheets(stageId, undefined, undefined, true);
    expect(pdf.openPdf).not.toHaveBeenCalled();
    expect(snackbar.toast).toHaveBeenCalledWith('TOURNAMENT-PRINT_MESSAGE-NO_ANNOUNCED_MATCHES');

    await service.generateScoreSheets(stageId, undefined, undefined, false);
    expect(pdf.openPdf).toHaveBeenCalledTimes(1);
    expect(snackbar.toast).toHaveBeenCalledTimes(1);
  });
});
