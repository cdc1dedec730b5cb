import { TestBed } from '@angular/core/testing';

import { startedTournament } from '../../testing/workspace-test-bed';
import { ActiveMatchesSettingsComponent } from '../active-matches-settings.component';
import { SnackbarService } from '../../../shell/toasts/snackbar.service';
import { RoundDurationWidgetComponent } from './duration-widgets.component';
import { hasPlannedRounds } from './current-round-widget.component';

const settle = () => new Promise((resolve) => setTimeout(resolve, 40));

describe('the round durations', () => {
  afterEach(() => vi.useRealTimers());

  it('show a round finished without start times as 0s and leave it out of the average', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-05-01T10:00:00Z'));
    const { manager, reader, stage, service } = await startedTournament('swiss', ['a', 'b', 'c', 'd']);
    // Round 1: results entered without any match being announced, so none has a start time.
    for (const match of reader.matchesByStage(stage._id)) await manager.saveMatchResult(match._id, [[[7, 3]]], true);
    await manager.newRound(stage._id);
    await manager.updateTournamentSettings({ matchAnnouncement: 'automatic' });
    await manager.ensureCourts(2);
    await manager.saveCourts([]);
    vi.setSystemTime(new Date('2026-05-01T10:10:00Z'));
    const round2 = reader.matchesByStage(stage._id).filter((m) => m.state === 'running');
    expect(round2).toHaveLength(2);
    for (const match of round2) await manager.saveMatchResult(match._id, [[[7, 5]]], true);
    await settle();

    const fixture = TestBed.createComponent(RoundDurationWidgetComponent);
    fixture.detectChanges();
    const widget = fixture.componentInstance;
    // Only the timed round counts: ten minutes, not the five an untimed round would make of it.
    expect(widget.titleSuffix()).toBe('10m');
    (fixture.nativeElement as HTMLElement).querySelector<HTMLElement>('.pel-sidebar-accordion-header')!.click();
    widget.toggleStageExpansion(stage._id);
    fixture.detectChanges();
    const rounds = [...(fixture.nativeElement as HTMLElement).querySelectorAll('.round-row .value')].map((e) => e.textContent?.trim());
    expect(rounds).toEqual(['0s', '10m']);
    expect(service.tournamentId()).toBeTruthy();
  });
});

describe('the match manager settings', () => {
  async function openSettings() {
    const bed = await startedTournament('swiss', ['a', 'b']);
    const fixture = TestBed.createComponent(ActiveMatchesSettingsComponent);
    fixture.componentRef.setInput('tournamentId', bed.service.tournamentId());
    fixture.detectChanges();
    const errToast = vi.spyOn(TestBed.inject(SnackbarService), 'errToast').mockImplementation(() => ({ dismiss: () => undefined }));
    return { ...bed, settings: fixture.componentInstance, errToast };
  }

  it('writes all four values on any change', async () => {
    const { settings, reader, service } = await openSettings();
    settings.sizeForm.setValue('tiny');
    await settle();
    expect(reader.tournamentById(service.tournamentId()).options).toMatchObject({
      activeMatchSize: 'tiny', longMatchIndicatorEnabled: true, longMatchIndicatorThreshold: 0,
    });
  });

  it('puts the control back and says so when the write fails', async () => {
    const { settings, manager, reader, service, errToast } = await openSettings();
    const stored = reader.tournamentById(service.tournamentId()).options.activeMatchSize ?? null;
    vi.spyOn(manager, 'updateTournamentSettings').mockRejectedValueOnce(new Error('storage is full'));
    settings.sizeForm.setValue(stored === 'small' ? 'tiny' : 'small');
    await settle();
    expect(settings.sizeForm.value).toBe(stored);
    expect(errToast).toHaveBeenCalledWith('TOURNAMENT-SNACKBAR-SETTINGS_SAVE_ERROR', 'storage is full');
  });
});

describe('the planned rounds of a group', () => {
  it.each<[string, object, boolean]>([
    ['a pre-drawn swiss group with a planned number', { tournamentMode: 'swiss', options: { preDrawMatches: true, numRoundsPlanned: 5 } }, true],
    ['a swiss group that is not pre-drawn', { tournamentMode: 'swiss', options: { numRoundsPlanned: 5 } }, false],
    ['a mode that cannot pre-draw', { tournamentMode: 'elimination', options: { preDrawMatches: true, numRoundsPlanned: 5 } }, false],
    ['a group without a mode but with a planned number', { options: { numRoundsPlanned: 3 } }, true],
  ])('%s', (_case, group, expected) => {
    expect(hasPlannedRounds(group as never)).toBe(expected);
  });
});
