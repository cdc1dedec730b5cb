import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateService } from '@ngx-translate/core';

import { TournamentFixture } from '../../management/testing/tournament-fixture';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { PrintDialogComponent } from './print-dialog.component';
import { PrintService } from './print.service';

afterEach(() => TestBed.resetTestingModule());

async function open() {
  const tournament = await TournamentFixture.create();
  const { stageId, groupId } = await tournament.addGroup('swiss', ['a', 'b', 'c', 'd']);
  await tournament.writer.updateStage(stageId, { state: 'running' });
  await tournament.addRound(groupId, 0, [['a', 'b'], ['c', 'd']]);
  await tournament.commit();
  const print = { generateScoreSheets: vi.fn(async () => undefined), generateMatches: vi.fn(async () => undefined), generateStandings: vi.fn(async () => undefined) };
  TestBed.configureTestingModule({
    imports: [PrintDialogComponent],
    providers: [
      provideTranslateService(),
      provideNoopAnimations(),
      { provide: MAT_DIALOG_DATA, useValue: { tournamentId: tournament.tournamentId } },
      { provide: MatDialogRef, useValue: { close: vi.fn() } },
      { provide: TournamentService, useValue: { reader: tournament.reader } },
      { provide: PrintService, useValue: print },
    ],
  });
  const fixture = TestBed.createComponent(PrintDialogComponent);
  fixture.detectChanges();
  return { fixture, component: fixture.componentInstance, element: fixture.nativeElement as HTMLElement, print, stageId };
}

describe('PrintDialogComponent', () => {
  it('shows no discipline or group select for one discipline and one group, and prints the chosen document', async () => {
    const { fixture, component, element, print, stageId } = await open();
    expect(element.querySelectorAll('pel-select')).toHaveLength(2);
    await component.print();
    expect(print.generateScoreSheets).toHaveBeenCalledWith(stageId, undefined, undefined, true);

    component.selectTab(1);
    fixture.detectChanges();
    expect(element.querySelectorAll('pel-checkbox')).toHaveLength(2);
    component.includeFinished.setValue(true);
    component.onlyActive.setValue(false);
    component.round.setValue(0);
    await component.print();
    expect(print.generateMatches).toHaveBeenCalledWith(stageId, undefined, 0, false, true);

    component.selectTab(2);
    fixture.detectChanges();
    expect(element.querySelectorAll('pel-checkbox')).toHaveLength(0);
    await component.print();
    expect(print.generateStandings).toHaveBeenCalledWith(stageId, undefined);
  });
});
