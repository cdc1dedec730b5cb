import { provideHttpClient } from '@angular/common/http';
import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';
import { of } from 'rxjs';

import type { EngineTournamentService } from '../../management/engine';
import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { testAppConfig } from '../../setup/settings/testing-config';
import { AppConfigService } from '../../shell/config';
import { AuthenticationService } from '../../sync';
import { EntriesComponent } from '../entries-page/entries.component';
import { checkInTournament } from '../testing/entries-test-bed';
import { ImportRegistrationsDialogComponent, type ImportRegistrationsDialogData } from './import-registrations-dialog.component';
import { convertParticipantToEntry, type RegistrationList } from './registration-participants';
import { RegistrationsBackendService } from './registrations-backend.service';

describe('ImportRegistrationsDialogComponent', () => {
  it('opens for an edition without a registration service and says there is none', async () => {
    useFakeIndexedDB();
    const errToast = vi.fn();
    const close = vi.fn();
    TestBed.configureTestingModule({
      providers: [
        provideRouter([]), provideTranslateService(), provideHttpClient(), provideTournamentEngine(),
        // The test edition names no registrationApiUrl at all.
        { provide: AppConfigService, useValue: testAppConfig() },
        { provide: SnackbarService, useValue: { errToast, toast: vi.fn() } },
        { provide: MatDialogRef, useValue: { close } },
        { provide: MAT_DIALOG_DATA, useValue: { tournamentId: 'pel:registrations', apply: () => Promise.resolve() } },
      ],
    });
    const service = TestBed.inject(TournamentService) as EngineTournamentService;
    await service.newTournament({ id: `registrations-${Math.random().toString(36).slice(2)}` });

    const fixture = TestBed.createComponent(ImportRegistrationsDialogComponent);
    fixture.detectChanges();
    await fixture.whenStable();

    expect(errToast).toHaveBeenCalledWith('CHECK_IN-ERROR-REGISTRATIONS_FETCH_FAILED', 'CHECK_IN-ERROR-NO_REGISTRATION_SERVICE');
    expect((fixture.nativeElement as HTMLElement).querySelector('pel-button.import')).not.toBeNull();
    expect(close).not.toHaveBeenCalled();
  });
});

describe('importing the registrations into disciplines that went meanwhile', () => {
  const person = (id: string, name: string) => convertParticipantToEntry({ _id: id, name, type: 'person' });
  const LISTS: RegistrationList[] = [
    { name: 'companies', entries: [person('r1', 'Anna Berg'), person('r2', 'Ben Cruz')] },
    { name: 'mixed', entries: [person('r3', 'Cleo Dahl')] },
  ];

  async function openDialog() {
    const errToast = vi.fn();
    const data: ImportRegistrationsDialogData = { tournamentId: '', apply: (records) => page.applyRegistrations(records) };
    const t = await checkInTournament({
      providers: [
        { provide: AuthenticationService, useValue: { user$: of(null) } },
        { provide: RegistrationsBackendService, useValue: { getRegistrations: () => of(LISTS) } },
        { provide: SnackbarService, useValue: { errToast, toast: vi.fn() } },
        { provide: MatDialogRef, useValue: { close: vi.fn() } },
        { provide: MAT_DIALOG_DATA, useValue: data },
      ],
    });
    const companies = await t.manager.addDisciplineWithStage('Companies', 'C', 'Stage', 'single', 'swiss', {}, {});
    const mixed = await t.manager.addDisciplineWithStage('Mixed', 'M', 'Stage', 'single', 'swiss', {}, {});
    const page = TestBed.createComponent(EntriesComponent).componentInstance;
    const fixture = TestBed.createComponent(ImportRegistrationsDialogComponent);
    const element = fixture.nativeElement as HTMLElement;
    await vi.waitFor(() => {
      fixture.detectChanges();
      expect(element.querySelectorAll('.list')).toHaveLength(2);
    });
    const textOf = (list: string, selector: string) => element.querySelector(`[data-list="${list}"] ${selector}`)?.textContent?.trim();
    return { ...t, companies, mixed, fixture, element, errToast, textOf };
  }

  it.each([
    { gone: ['mixed'], added: ['r1', 'r2'] },
    { gone: ['companies', 'mixed'], added: [] },
  ])('shows under each list of $gone why it was not added, and keeps the lists added: $added', async ({ gone, added }) => {
    const t = await openDialog();
    const byList: Record<string, { _id: string }> = { companies: t.companies, mixed: t.mixed };
    for (const list of gone) await t.manager.deleteDiscipline(byList[list]!._id);

    t.element.querySelector<HTMLElement>('pel-button.import button')!.click();
    await vi.waitFor(() => expect(t.errToast).toHaveBeenCalledOnce());
    t.fixture.detectChanges();

    const failures = Object.fromEntries(LISTS.map(({ name }) => [name, t.textOf(name, '.failure')]));
    expect(failures).toEqual(Object.fromEntries(LISTS.map(({ name }) => [name, gone.includes(name) ? `Discipline not found: ${byList[name]!._id}` : undefined])));
    const [title, detail] = t.errToast.mock.calls[0]!;
    expect(title).toBe('CHECK_IN-IMPORT_DIALOG-ERROR-IMPORT_FAILED');
    expect(detail).toBe(gone.map((list) => `${list}: ${failures[list]}`).join('; '));
    const disciplines = t.reader.disciplinesByTournament(t.tournamentId);
    const assigned = ['r1', 'r2', 'r3'].filter((id) => disciplines.some((d) => t.reader.isEntryAssignedToDiscipline(t.tournamentId, id, d._id)));
    expect(assigned).toEqual(added);
  });
});
