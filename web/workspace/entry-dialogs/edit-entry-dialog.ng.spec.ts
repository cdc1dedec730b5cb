import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { of } from 'rxjs';

import { PLAYER_DB_LOADER } from '../../kit/search/player-db-source';
import { SimplePlayer } from '../../kit/search/simple-player';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { startedTournament } from '../testing/workspace-test-bed';
import { EditEntryDialogComponent, type EditEntryDialogData } from './edit-entry-dialog.component';

const greta: SimplePlayer = { _id: 'db-greta', firstName: 'Greta', lastName: 'Garbo', categories: [], type: 'player' };

async function dialogFor(entryId: string, { playerDbs = [] as string[] } = {}) {
  const closed: unknown[] = [];
  let data: EditEntryDialogData | undefined;
  const tournament = await startedTournament('swiss', ['anna', 'ben', 'clara', 'dave'], {
    providers: [
      { provide: MAT_DIALOG_DATA, useFactory: () => data },
      { provide: MatDialogRef, useValue: { close: (result?: unknown) => closed.push(result) } },
      { provide: PLAYER_DB_LOADER, useValue: { players$: of([greta]) } },
      // Bound as the application binds it.
      { provide: USER_SETTINGS_SERVICE, useValue: { enabledPlayerDBs: () => playerDbs } },
    ],
  });
  data = { entryId, disciplineIds: [tournament.discipline._id], preRegistration: false };
  const fixture = TestBed.createComponent(EditEntryDialogComponent);
  fixture.detectChanges();
  return { ...tournament, fixture, component: fixture.componentInstance, closed };
}

describe('EditEntryDialogComponent', () => {
  it('refuses a player who already plays, keeps Save disabled, and Reset clears the error', async () => {
    const { component, fixture, closed } = await dialogFor('anna');
    expect(component.texts()).toEqual(['ANNA']);

    component.choose(0, { ...SimplePlayer.fromString('CLARA'), _id: 'clara' });
    fixture.detectChanges();
    expect(component.errors()).toEqual(['CHECK_IN-ERROR-PLAYER_ALREADY_IN_DISCIPLINE']);
    expect(fixture.nativeElement.querySelector('.error').textContent).toContain('CHECK_IN-ERROR-PLAYER_ALREADY_IN_DISCIPLINE');
    await component.save();
    expect(closed).toEqual([]);

    component.reset();
    expect(component.hasError()).toBe(false);
    expect(component.selected().map((player) => player._id)).toEqual(['anna']);
  });

  it('replaces the player in the discipline with the typed newcomer and closes', async () => {
    const { component, reader, discipline, closed } = await dialogFor('anna');
    const eva = SimplePlayer.fromString('Eva');
    component.choose(0, eva);
    await component.save();

    const ids = reader.entryIdsByDiscipline(discipline._id, { includeDeactivated: true });
    expect(ids).toContain(eva._id);
    expect(ids).not.toContain('anna');
    expect(closed).toHaveLength(1);
  });

  it('saves the typed name with Enter in the field', async () => {
    const { fixture, reader, discipline, closed } = await dialogFor('anna');
    await fixture.whenStable();
    const input = (fixture.nativeElement as HTMLElement).querySelector('input')!;
    input.value = 'Fiona';
    input.dispatchEvent(new Event('input'));
    fixture.detectChanges();
    input.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    await vi.waitFor(() => expect(closed).toHaveLength(1));
    const names = reader.entryIdsByDiscipline(discipline._id).map((id) => reader.entryById(id)).map((entry) => ('name' in entry ? entry.name : ''));
    expect(names).toContain('Fiona');
    expect(reader.entryIdsByDiscipline(discipline._id)).not.toContain('anna');
  });

  it('keeps the shown player when the field is left with its name unchanged', async () => {
    const { component, reader, discipline } = await dialogFor('ben');
    component.choose(0, SimplePlayer.fromString('BEN'));
    await component.save();
    expect(reader.entryIdsByDiscipline(discipline._id)).toContain('ben');
  });

  it('offers the players of the enabled player databases while the name is typed', async () => {
    Element.prototype.scrollIntoView ??= () => {};
    const { fixture } = await dialogFor('anna', { playerDbs: ['local'] });
    await fixture.whenStable();
    const input = (fixture.nativeElement as HTMLElement).querySelector('input')!;
    input.dispatchEvent(new FocusEvent('focus'));
    input.value = 'gre';
    input.dispatchEvent(new Event('input'));
    fixture.detectChanges();
    await fixture.whenStable();
    const offered = [...document.querySelectorAll('.search-autocomplete-panel [data-row-id]')].map((row) => row.textContent?.trim());
    expect(offered[0]).toContain('Greta Garbo');
  });
});
