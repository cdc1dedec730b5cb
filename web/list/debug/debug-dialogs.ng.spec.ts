import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { PlayerDbDebugDialogComponent } from '../../players/debug/player-db-debug-dialog.component';
import { APP_DEBUG_SERVICE } from './app-debug-token';
import { TournamentListDebugDialogComponent } from './tournament-list-debug-dialog.component';

function setUp() {
  const debug = {
    getRemovedTournaments: vi.fn(async () => [{ tournamentId: 'pel:GONE' }]),
    recalculateMeta: vi.fn(async () => undefined),
    fixTournament: vi.fn(async () => undefined),
    restoreTournament: vi.fn(async () => undefined),
    fixPlayerDBSource: vi.fn(async () => undefined),
  };
  TestBed.configureTestingModule({
    providers: [provideTranslateService(), provideNoopAnimations(), { provide: APP_DEBUG_SERVICE, useValue: debug }],
  });
  const translate = TestBed.inject(TranslateService);
  translate.setTranslation('en', { 'COMMON-BTN-CANCEL': 'Cancel' });
  translate.use('en');
  return debug;
}

async function open(component: typeof TournamentListDebugDialogComponent | typeof PlayerDbDebugDialogComponent) {
  const ref = TestBed.inject(MatDialog).open<unknown>(component);
  await new Promise((resolve) => setTimeout(resolve));
  TestBed.tick();
  const buttons = [...document.querySelectorAll<HTMLElement>('pel-dialog-content pel-button button, pel-dialog-actions pel-button button')];
  return {
    ref,
    closed: firstValueFrom(ref.afterClosed()),
    title: document.querySelector('pel-dialog-header')?.textContent?.trim(),
    labels: buttons.map((button) => button.textContent?.trim()),
    press: (label: string) => buttons.find((button) => button.textContent?.trim() === label)!.click(),
  };
}

afterEach(() => {
  TestBed.resetTestingModule();
  document.body.innerHTML = '';
});

describe('the debug dialogs', () => {
  it('list: the repairs run without closing; Restore does nothing without a choice; Cancel closes', async () => {
    const debug = setUp();
    const dialog = await open(TournamentListDebugDialogComponent);
    expect(dialog.title).toContain('Debug');
    expect(dialog.labels).toEqual(['Recalculate Tournament Meta', 'Fix pel:REPAIRTOURNAMENT', 'Restore Tournament', 'Cancel']);
    expect(debug.getRemovedTournaments).toHaveBeenCalledTimes(1);

    dialog.press('Recalculate Tournament Meta');
    dialog.press('Fix pel:REPAIRTOURNAMENT');
    dialog.press('Restore Tournament');
    expect(debug.recalculateMeta).toHaveBeenCalledTimes(1);
    expect(debug.fixTournament).toHaveBeenCalledWith('pel:REPAIRTOURNAMENT');
    expect(debug.restoreTournament).not.toHaveBeenCalled();
    expect(document.querySelector('app-tournament-list-debug-dialog')).not.toBeNull();

    dialog.press('Cancel');
    await expect(dialog.closed).resolves.toBeUndefined();
  });

  it('player database: the source repair runs twice on two presses; the header closes the dialog', async () => {
    const debug = setUp();
    debug.fixPlayerDBSource.mockRejectedValueOnce(new Error('store closed'));
    const dialog = await open(PlayerDbDebugDialogComponent);
    expect(dialog.title).toContain('Debug');
    expect(dialog.labels).toEqual(['Fix LocalDB Source', 'Cancel']);

    dialog.press('Fix LocalDB Source');
    dialog.press('Fix LocalDB Source');
    expect(debug.fixPlayerDBSource).toHaveBeenCalledTimes(2);

    document.querySelector<HTMLElement>('pel-dialog-header .close-btn button')!.click();
    await expect(dialog.closed).resolves.toBeUndefined();
  });
});
