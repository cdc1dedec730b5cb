import { Component, signal, viewChild } from '@angular/core';
import { TestBed } from '@angular/core/testing';
import { MatDialog } from '@angular/material/dialog';
import { provideTranslateService } from '@ngx-translate/core';
import { of } from 'rxjs';

import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import type { LocalDatabaseSettings } from '../../sync/user-documents/user-settings';
import { PLAYER_DB_LOADER_SERVICE, TAG_MANAGER } from '../player-db-tokens';
import type { DBPlayer } from '../records/db-player';
import { LocalDBPlayer } from '../records/local-db-player';
import { TagManager } from '../tags/tag-manager';
import { EditPlayerFormComponent } from './edit-player-form.component';

const SETTINGS: LocalDatabaseSettings = { useExternalDatabase: true, usePlayerRating: true, useMemberStatus: true, useMemberId: true, tableColumns: [] };
const WLMCA = 'playerdb-petanque-wlmca';
const RECORD: DBPlayer = { _id: 'WLMCA-000001', source: WLMCA, firstName: 'Greta', lastName: 'Haas', categories: ['women'] };
// Federation files do not always hold every field.
const PARTIAL = { _id: 'WLMCA-000002', source: WLMCA, lastName: 'Ott' } as DBPlayer;
const RECORDS = new Map([RECORD, PARTIAL].map((record) => [record._id, record]));

@Component({
  imports: [EditPlayerFormComponent],
  template: `<app-edit-player-form #form [player]="player()" [settings]="settings" (playerSaved)="saved.push($event)" />`,
})
class HostComponent {
  readonly player = signal<LocalDBPlayer | undefined>(undefined);
  readonly settings = SETTINGS;
  readonly saved: LocalDBPlayer[] = [];
  readonly form = viewChild.required<EditPlayerFormComponent>('form');
}

async function render(player: LocalDBPlayer) {
  const tags = new TagManager();
  TestBed.configureTestingModule({
    providers: [
      provideTranslateService(),
      { provide: TAG_MANAGER, useValue: tags },
      // The merged list in memory: one federation database holding one record.
      {
        provide: PLAYER_DB_LOADER_SERVICE,
        useValue: { loadedExternalDatabases: signal([WLMCA]), getExternalPlayer: (id: string) => RECORDS.get(id) },
      },
      { provide: USER_SETTINGS_SERVICE, useValue: { availablePlayerDBs: signal(['local', WLMCA]) } },
      { provide: MatDialog, useValue: { open: () => ({ afterClosed: () => of(undefined) }) } },
    ],
  });
  const fixture = TestBed.createComponent(HostComponent);
  fixture.componentInstance.player.set(player);
  fixture.detectChanges();
  await fixture.whenStable();
  const element = fixture.nativeElement as HTMLElement;
  const input = (name: string) => element.querySelector<HTMLInputElement>(`[data-test="${name}"] input`)!;
  const type = async (name: string, value: string) => {
    input(name).value = value;
    input(name).dispatchEvent(new Event('input'));
    fixture.detectChanges();
    await fixture.whenStable();
  };
  return { host: fixture.componentInstance, fixture, input, type, tags };
}

describe('EditPlayerFormComponent', () => {
  it('hands over the whole record with cleared fields left out; without any name it is invalid and saves nothing', async () => {
    const stored = { ...LocalDBPlayer.withoutRef('petanque-player-A'), firstName: 'Ada', lastName: 'Lovelace', nickName: 'Countess', comment: 'keen', member: true as const, rating: 4 };
    const { host, type, input, fixture } = await render(stored);
    await type('nick-name', '');
    await type('comment', '');
    input('member').click();
    fixture.detectChanges();
    host.form().save();
    expect(host.saved).toHaveLength(1);
    expect(host.saved[0]).toEqual({ ...LocalDBPlayer.withoutRef('petanque-player-A'), firstName: 'Ada', lastName: 'Lovelace', rating: 4 });

    for (const name of ['first-name', 'last-name']) await type(name, '');
    expect(host.form().valid()).toBe(false);
    host.form().save();
    expect(host.saved).toHaveLength(1);
  });

  it('linking takes over the record name and locks it; unlinking the only link unlocks it', async () => {
    const { host, input, fixture } = await render({ ...LocalDBPlayer.withoutRef('petanque-player-B'), firstName: 'Gretta', lastName: 'Has', nickName: 'G' });
    host.form().linkPlayer({ source: WLMCA, _id: RECORD._id });
    fixture.detectChanges();
    await fixture.whenStable();
    expect([input('first-name').value, input('last-name').value, input('nick-name').value]).toEqual(['Greta', 'Haas', 'G']);
    expect(input('first-name').disabled).toBe(true);
    host.form().save();
    expect(host.saved[0]).toMatchObject({ firstName: 'Greta', lastName: 'Haas', refs: [{ source: WLMCA, _id: RECORD._id }] });

    host.form().unlinkPlayer({ source: WLMCA, _id: RECORD._id });
    fixture.detectChanges();
    await fixture.whenStable();
    expect(input('first-name').disabled).toBe(false);
  });

  it('links and saves a federation record that lacks a first name and categories', async () => {
    const { host, input, fixture } = await render({ ...LocalDBPlayer.withoutRef('petanque-player-C'), firstName: 'Otto', nickName: 'O' });
    host.form().linkPlayer({ source: WLMCA, _id: PARTIAL._id });
    fixture.detectChanges();
    await fixture.whenStable();
    expect([input('first-name').value, input('last-name').value]).toEqual(['', 'Ott']);
    expect((fixture.nativeElement as HTMLElement).querySelector('[data-test="linked-record"]')?.textContent).toContain('Ott');
    host.form().save();
    expect(host.saved).toHaveLength(1);
    expect(host.saved[0]).toMatchObject({ lastName: 'Ott', nickName: 'O', refs: [{ source: WLMCA, _id: PARTIAL._id }] });
    expect(host.saved[0]).not.toHaveProperty('firstName');
  });
});
