import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { firstValueFrom } from 'rxjs';

import type { StandingsConfig } from '../../modes/core';
import { AppConfigService } from '../../shell/config';
import { startedTournament } from '../testing/workspace-test-bed';
import { StandingsSettingDialogComponent } from './standings-setting-dialog.component';

const EDITION_DEFAULT: StandingsConfig = {
  columns: [{ _id: 'matchesWon', visible: true, sort: true }],
  direction: 'rtl',
  hidePaused: false,
  hideRemoved: true,
};

async function dialog(stored: StandingsConfig) {
  const closed: unknown[] = [];
  let stageId = '';
  const tournament = await startedTournament('swiss', ['a', 'b', 'c', 'd'], {
    providers: [
      { provide: MAT_DIALOG_DATA, useFactory: () => stageId },
      { provide: MatDialogRef, useValue: { close: (result?: unknown) => closed.push(result) } },
      // Only the edition's default configuration is read.
      { provide: AppConfigService, useValue: { getStandingsConfig: () => EDITION_DEFAULT } },
    ],
  });
  stageId = tournament.stage._id;
  await tournament.manager.updateStandingsConfig(stageId, stored);
  const fixture = TestBed.createComponent(StandingsSettingDialogComponent);
  fixture.detectChanges();
  const component = fixture.componentInstance;
  const current = () => firstValueFrom(component.currentConfig$);
  const storedNow = () => tournament.reader.stageById(tournament.stage._id).standingsConfig as unknown as StandingsConfig;
  return { ...tournament, fixture, component, current, storedNow, closed };
}

const stored: StandingsConfig = {
  columns: [
    { _id: 'points', visible: true, sort: true },
    { _id: 'lives', visible: true, sort: true },
    { _id: 'bh1', visible: false, sort: true },
  ],
  direction: 'ltr',
  hidePaused: false,
  hideRemoved: true,
};

afterEach(() => TestBed.resetTestingModule());

describe('StandingsSettingDialogComponent', () => {
  it('edits a copy without the columns the mode does not offer, and saves it in list order', async () => {
    const { component, current, storedNow, closed, fixture } = await dialog(stored);
    expect((await current()).columns.map((c) => c._id)).toEqual(['points', 'bh1']);
    // Moving bh1 to the top makes it the first sort criterion.
    component.drop({ previousIndex: 1, currentIndex: 0 } as never);
    component.form.controls.hidePaused.setValue(true);
    fixture.detectChanges();
    expect(await current()).toEqual({
      columns: [{ _id: 'bh1', visible: false, sort: true }, { _id: 'points', visible: true, sort: true }],
      direction: 'ltr',
      hidePaused: true,
      hideRemoved: true,
    });
    expect(storedNow().columns.map((c) => c._id)).toEqual(['points', 'lives', 'bh1']);
    await component.save();
    expect(storedNow()).toMatchObject({ columns: [{ _id: 'bh1' }, { _id: 'points' }], hidePaused: true });
    expect(closed).toHaveLength(1);
  });

  it('adds the first column not listed yet, shown, and nothing when all are listed', async () => {
    const { component, current } = await dialog(stored);
    component.addColumn();
    expect((await current()).columns.at(-1)).toEqual({ _id: 'rank', visible: true, sort: false });
    const offered = component.columnChoices.length;
    for (let i = 0; i < offered; i++) component.addColumn();
    expect((await current()).columns).toHaveLength(offered);
    component.removeColumn(0);
    expect((await current()).columns).toHaveLength(offered - 1);
  });

  it('resets to the edition default without storing, and Cancel leaves the stored configuration', async () => {
    const { component, current, storedNow, closed } = await dialog(stored);
    component.reset();
    expect(await current()).toEqual(EDITION_DEFAULT);
    component.close();
    expect(storedNow().columns.map((c) => c._id)).toEqual(['points', 'lives', 'bh1']);
    expect(closed).toHaveLength(1);
  });
});
