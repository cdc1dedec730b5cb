import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideNoopAnimations } from '@angular/platform-browser/animations';

import { startedTournament } from '../testing/workspace-test-bed';
import { TournamentOverflowMenuComponent } from './tournament-overflow-menu.component';

/** The labels of the open menu's items, top to bottom. */
async function menuItems(): Promise<string[]> {
  const fixture = TestBed.createComponent(TournamentOverflowMenuComponent);
  fixture.detectChanges();
  await fixture.whenStable();
  (fixture.nativeElement.querySelector('.overflow-trigger') as HTMLElement).click();
  fixture.detectChanges();
  await fixture.whenStable();
  // Each item's label, without the glyph name of its icon.
  const items = [...document.querySelectorAll('.pel-menu button[mat-menu-item]')].map((item) =>
    item.textContent!.replace(item.querySelector('pel-icon')?.textContent ?? '', '').trim(),
  );
  fixture.destroy();
  return items;
}

describe('TournamentOverflowMenuComponent', () => {
  const opened: unknown[][] = [];
  const providers = [provideNoopAnimations(), { provide: MatDialog, useValue: { open: (...args: unknown[]) => opened.push(args) } }];

  it('offers print, fullscreen and end while running; print and fullscreen once finished', async () => {
    const { service } = await startedTournament('swiss', ['a', 'b', 'c', 'd'], { providers });
    expect(await menuItems()).toEqual(['TOURNAMENT-MENU-PRINT', 'TOURNAMENT-MENU-FULLSCREEN_ENTER', 'TOURNAMENT-MENU-END_TOURNAMENT']);

    await service.manager.endTournament();
    expect(await menuItems()).toEqual(['TOURNAMENT-MENU-PRINT', 'TOURNAMENT-MENU-FULLSCREEN_ENTER']);
  });

  it('opens the print dialog with the tournament id', async () => {
    const { service } = await startedTournament('swiss', ['a', 'b', 'c', 'd'], { providers });
    const fixture = TestBed.createComponent(TournamentOverflowMenuComponent);
    fixture.detectChanges();
    await fixture.componentInstance.print();
    expect(opened.at(-1)?.[1]).toMatchObject({ data: { tournamentId: service.tournamentId() }, panelClass: 'pel' });
  });
});
