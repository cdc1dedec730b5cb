import { TestBed } from '@angular/core/testing';
import { Router } from '@angular/router';
import { of } from 'rxjs';

import { AuthenticationService } from '../../sync';
import { checkInTournament } from '../testing/entries-test-bed';
import { EntriesComponent } from './entries.component';

const auth = { provide: AuthenticationService, useValue: { user$: of(null) } };

describe('finishing check-in of a wizard tournament', () => {
  async function openPage(wizzard?: string) {
    const t = await checkInTournament({ entryIds: ['a', 'b', 'c', 'd', 'e', 'f'], providers: [auth], ...(wizzard ? { wizzard } : {}) });
    const fixture = TestBed.createComponent(EntriesComponent);
    fixture.detectChanges();
    await fixture.whenStable();
    return { ...t, page: fixture.componentInstance };
  }

  it('lets the wizard choose the mode from the entries, then starts the stage', async () => {
    const t = await openPage('gnvb-challenger');
    expect(t.page.finishCheckInOffered()).toBe(true);
    await t.page.finishCheckIn();
    const stage = t.reader.stageById(t.stage._id);
    // Six entries play everyone against everyone.
    expect(stage.tournamentMode).toBe('round_robin');
    expect(stage.state).toBe('running');
    expect(t.reader.tournamentState(t.tournamentId)).toBe('running');
    await vi.waitFor(() => expect(TestBed.inject(Router).url).toMatch(/\/main$/));
  });

  it('is not offered for a tournament made without a wizard', async () => {
    const t = await openPage();
    expect(t.page.finishCheckInOffered()).toBe(false);
  });

  it('starts nothing when a planned stage lacks entries', async () => {
    const t = await openPage('gnvb-challenger');
    await t.manager.addDisciplineWithStage('Doubles', 'D', 'Stage', 'single', 'swiss', {}, {});
    await expect(t.page.finishCheckIn()).rejects.toThrow();
    expect(t.reader.stageById(t.stage._id).state).toBe('planned');
  });
});
