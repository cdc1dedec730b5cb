import { provideHttpClient } from '@angular/common/http';
import { TestBed } from '@angular/core/testing';
import { MAT_DIALOG_DATA, MatDialogRef } from '@angular/material/dialog';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import type { EngineTournamentService } from '../../management/engine';
import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import { SnackbarService } from '../../shell/toasts/snackbar.service';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { testAppConfig } from '../../setup/settings/testing-config';
import { AppConfigService } from '../../shell/config';
import { ImportRegistrationsDialogComponent } from './import-registrations-dialog.component';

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
