import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService } from '@ngx-translate/core';

import type { EngineTournamentService } from '../../management/engine';
import { AppConfigService } from '../../shell/config';
import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import type { Entry } from '../../store/records/entities';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import { testAppConfig } from '../settings/testing-config';
import { GnvbChallengerForm } from './gnvb-challenger-form.service';

async function challenger(build: (service: EngineTournamentService) => Promise<void> = async () => undefined) {
  useFakeIndexedDB();
  TestBed.configureTestingModule({
    providers: [provideRouter([]), provideTranslateService(), provideTournamentEngine(), { provide: AppConfigService, useValue: testAppConfig() }],
  });
  const service = TestBed.inject(TournamentService) as EngineTournamentService;
  await service.newTournament({ id: `gnvb-${Math.random().toString(36).slice(2)}`, wizzard: 'gnvb-challenger' });
  await build(service);
  const form = TestBed.inject(GnvbChallengerForm);
  form.init();
  return { service, form };
}

describe('GnvbChallengerForm', () => {
  afterEach(() => TestBed.inject(GnvbChallengerForm).destroy());

  it('saves a new discipline with its generated name, limit and the fixed swiss options', async () => {
    const { service, form } = await challenger();
    form.infoForm.controls.name.setValue('Challenger Cup');
    form.infoForm.controls.numTablesPlanned.setValue(8);
    form.infoForm.markAsDirty();
    form.disciplines.at(0).get('gender')!.setValue('men');
    await form.save();
    const [discipline] = service.reader.disciplinesByTournament(service.tournamentId());
    expect(discipline).toMatchObject({ name: 'Herren Doppel', shortName: 'HD', entryType: 'byp', preRegistrationLimit: 48, seriesFormat: 'gnvb-challenger' });
    const stage = service.reader.stagesByDiscipline(discipline!._id)[0]!;
    expect(stage.tournamentMode).toBe('swiss');
    expect(stage.options).toMatchObject({ numRoundsPlanned: 4, preDrawMatches: true, numPlayersPerTeam: 2 });
  });

  it('keeps the partner-app, fair-play and colour options the general settings set', async () => {
    const { service, form } = await challenger(async (s) => {
      await s.manager.updateTournamentSettings({ vbdAppEnabled: true, fairPlayRating: true, primaryColor: '#00ff00' });
    });
    form.infoForm.controls.name.setValue('Renamed');
    form.infoForm.markAsDirty();
    await form.save();
    expect(service.reader.tournamentById(service.tournamentId()).options).toMatchObject({ vbdAppEnabled: true, fairPlayRating: true, primaryColor: '#00ff00' });
  });

  it('locks the entry type and the number of disciplines while a discipline holds pre-registrations', async () => {
    const { service, form } = await challenger(async (s) => {
      const discipline = await s.manager.addDisciplineWithStage('Offenes Einzel', 'OE', 'Stage', 'single', 'swiss', {}, {});
      await s.manager.updateTournamentSettings({ preRegistration: true });
      await s.manager.prepareForCheckIn();
      await s.manager.addPreRegistration([{ _id: 'anna', type: 'player_name', name: 'Anna' } as Entry], discipline._id);
    });
    expect(form.disciplineForm.controls.numDisciplines.disabled).toBe(true);
    expect(form.disciplines.at(0).get('entryType')!.disabled).toBe(true);
    await form.save();
    expect(service.reader.disciplinesByTournament(service.tournamentId())).toHaveLength(1);
  });
});
