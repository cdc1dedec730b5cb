import { TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { provideTranslateService, TranslateService } from '@ngx-translate/core';

import { AppConfigService } from '../../shell/config';
import { provideTournamentEngine } from '../../shell/engine/provide-tournament-engine';
import { useFakeIndexedDB } from '../../shell/testing/fake-indexed-db';
import { defaultStageOptions, type StageOptions, type TournamentMode } from '../../modes/core';
import type { StageSeed } from '../../management/seeding';
import type { Entry } from '../../store/records/entities';
import { TournamentService } from '../../store/tournament-service/tournament-service';
import type { EngineTournamentService } from '../../management/engine';
import { DisciplineSettingsComponent } from '../disciplines/discipline-settings.component';
import { categoriesOf, control, encountersOf } from './discipline-form';
import { IdChangeRefusedError, NewTournamentForm } from './new-tournament-form.service';
import { testAppConfig } from './testing-config';

const player = (id: string) => ({ _id: id, type: 'player_name', name: id }) as unknown as Entry;
const tick = () => new Promise((resolve) => setTimeout(resolve, 0));

async function setUp(build?: (service: EngineTournamentService) => Promise<void>) {
  useFakeIndexedDB();
  TestBed.configureTestingModule({
    providers: [provideRouter([]), provideTranslateService(), provideTournamentEngine(), { provide: AppConfigService, useValue: testAppConfig() }],
  });
  const service = TestBed.inject(TournamentService) as EngineTournamentService;
  await service.newTournament({ id: `setup-${Math.random().toString(36).slice(2)}` });
  await build?.(service);
  const form = TestBed.inject(NewTournamentForm);
  form.init();
  await tick();
  return { service, form, first: () => form.disciplines.at(0) };
}

describe('NewTournamentForm', () => {
  afterEach(() => TestBed.inject(NewTournamentForm).destroy());

  it('opens a tournament without disciplines with one fresh discipline, invalid until a mode is chosen', async () => {
    const { form, first } = await setUp();
    expect(form.disciplines.length).toBe(1);
    expect(control(first(), 'entryType').value).toBe('single');
    expect(form.valid$.value).toBe(false);
    control(first(), 'mode').setValue('swiss');
    expect(form.valid$.value).toBe(true);
  });

  it.each([
    ['elimination', { draw: false, byeRating: false, buckets: 0 }],
    ['swiss', { draw: true, byeRating: true, buckets: 0 }],
    ['round_robin', { draw: true, byeRating: false, buckets: 0 }],
    ['snake_draw', { draw: true, byeRating: true, buckets: 2 }],
  ])('choosing %s sets which controls stay open', async (mode, expected) => {
    const { first } = await setUp();
    control(first(), 'mode').setValue(mode);
    expect({
      draw: encountersOf(first()).at(0).get('draw')!.enabled,
      byeRating: control(first(), 'byeRating').enabled,
      buckets: categoriesOf(first()).at(0)?.get('buckets')?.value.length ?? 0,
    }).toEqual(expected);
  });

  it('snake draw buckets are A in yellow and B in red; monster draw switches the entry type and team size back and forth', async () => {
    const { first } = await setUp();
    control(first(), 'mode').setValue('snake_draw');
    expect(categoriesOf(first()).at(0).getRawValue().buckets).toEqual([
      { bucketId: 'sdb_1', name: 'Bucket A', code: 'A', color: 'yellow' },
      { bucketId: 'sdb_2', name: 'Bucket B', code: 'B', color: 'red' },
    ]);
    control(first(), 'mode').setValue('monster_dyp');
    expect([control(first(), 'entryType').value, control(first(), 'numPlayersPerTeam').value]).toEqual(['monster_dyp', 2]);
    control(first(), 'mode').setValue('swiss');
    expect([control(first(), 'entryType').value, control(first(), 'numPlayersPerTeam').value]).toEqual(['single', 1]);
    expect(categoriesOf(first()).length).toBe(0);
  });

  it.each([
    ['a planned stage without entries', async () => undefined, { modeLocked: false, encountersLocked: false }],
    ['a planned stage with an entry', async (s: EngineTournamentService, d: string) => s.manager.addEntriesToDiscipline([player('a')], d), { modeLocked: true, encountersLocked: false }],
    ['a pre-registration', async (s: EngineTournamentService, d: string) => s.manager.addPreRegistration([player('b')], d), { modeLocked: true, encountersLocked: false }],
    [
      'a running stage',
      async (s: EngineTournamentService, d: string) => {
        await s.manager.addEntriesToDiscipline(['a', 'b', 'c', 'd'].map(player), d);
        await s.manager.startStages([s.reader.stagesByDiscipline(d)[0]!._id]);
      },
      { modeLocked: true, encountersLocked: true },
    ],
  ])('a stored discipline with %s', async (_, given, expected) => {
    const { first } = await setUp(async (service) => {
      await service.manager.prepareForCheckIn();
      const discipline = await service.manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', 'swiss', {}, {});
      await given(service, discipline._id);
    });
    expect({ modeLocked: control(first(), 'mode').disabled && control(first(), 'entryType').disabled, encountersLocked: control(first(), 'numEncounters').disabled }).toEqual(expected);
  });

  it.each([
    ['poules', 'COMMON-MODES-poules'],
    ['elimination', 'COMMON-ELIMINATION'],
    ['swiss', 'COMMON-PRELIMINARY_ROUND'],
  ])('names the first stage of a new %s discipline %s', async (mode, name) => {
    const { service, form, first } = await setUp();
    control(first(), 'mode').setValue(mode);
    first().markAsDirty();
    await form.saveTournament();
    const [discipline] = service.reader.disciplinesByTournament(service.tournamentId());
    expect(service.reader.stagesByDiscipline(discipline!._id).map((stage) => stage.name)).toEqual([name]);
  });

  it('a save keeps the options other screens own and replaces only its own', async () => {
    const { service, form } = await setUp(async (s) => {
      await s.manager.updateTournamentSettings({ matchAnnouncement: 'automatic', longMatchIndicatorThreshold: 7, automaticallyOpenEntryFeeDialog: true, primaryColor: '#123456' });
    });
    control(form.infoForm, 'name').setValue('Spring Cup');
    control(form.infoForm, 'vbdAppEnabled').setValue(true);
    control(form.infoForm, 'primaryColor').setValue('');
    form.infoForm.markAsDirty();
    await form.saveTournament();
    const { name, options } = service.reader.tournamentById(service.tournamentId());
    expect(name).toBe('Spring Cup');
    expect(options).toMatchObject({ matchAnnouncement: 'automatic', longMatchIndicatorThreshold: 7, automaticallyOpenEntryFeeDialog: true, vbdAppEnabled: true });
    expect(options.primaryColor).toBeUndefined();
  });

  it('a stage keeps its stored twoAhead, and the encounters hidden while multiple encounters are off', async () => {
    const twoEncounters: Partial<StageOptions> = {
      hasMatchConfiguration: true,
      matchConfigurations: [
        { name: 'Singles', draw: false, numPoints: 7, numSets: 1, twoAhead: true, quickEntry: false },
        { name: 'Doubles', draw: false, numPoints: 7, numSets: 1, twoAhead: true, quickEntry: false },
      ],
    };
    const { service, form, first } = await setUp(async (s) => {
      await s.manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', 'swiss', { ...twoEncounters }, {});
    });
    control(first(), 'pointsForWin').setValue(3);
    control(first(), 'hasMatchConfiguration').setValue(false);
    first().markAsDirty();
    await form.saveTournament();
    const stage = service.reader.stagesByDiscipline(service.reader.disciplinesByTournament(service.tournamentId())[0]!._id)[0]!;
    expect(stage.options).toMatchObject({
      hasMatchConfiguration: false,
      matchConfigurations: [expect.objectContaining({ name: 'Singles', twoAhead: true }), expect.objectContaining({ name: 'Doubles', twoAhead: true })],
      pointsForWin: 3,
    });
  });

  it('quick entry locks the points and the close-match fields, and saves no close-match rating', async () => {
    const { form, first } = await setUp();
    control(first(), 'mode').setValue('swiss');
    control(first(), 'useCloseMatchRating').setValue(true);
    encountersOf(first()).at(0).get('quickEntry')!.setValue(true);
    expect([encountersOf(first()).at(0).get('numPoints')!.disabled, control(first(), 'closeMatchDifference').disabled]).toEqual([true, true]);
    expect(form.convertToStageOptions(first()).useCloseMatchRating).toBe(false);
  });

  it('refuses a new id once the tournament has disciplines, and writes nothing', async () => {
    const { service, form } = await setUp(async (s) => {
      await s.manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', 'swiss', {}, {});
    });
    const before = service.tournamentId();
    control(form.infoForm, 'id').setValue('pel:another1234');
    control(form.infoForm, 'name').setValue('Moved');
    form.infoForm.markAsDirty();
    await expect(form.saveTournament()).rejects.toBeInstanceOf(IdChangeRefusedError);
    expect(service.tournamentId()).toBe(before);
    expect(service.reader.tournamentById(before).name).not.toBe('Moved');
  });

  it('an id typed without its prefix is stored with it, shown as stored, and the next save of an edited description is kept', async () => {
    const { service, form } = await setUp();
    const bare = `club${Math.random().toString(36).slice(2, 11)}`;
    control(form.infoForm, 'id').setValue(bare);
    form.infoForm.markAsDirty();
    await form.saveTournament();
    expect(service.tournamentId()).toBe(`pel:${bare}`);
    expect(control(form.infoForm, 'id').value).toBe(`pel:${bare}`);

    control(form.infoForm, 'description').setValue('Open to every club');
    form.infoForm.markAsDirty();
    await expect(form.saveTournament()).resolves.toBe(`pel:${bare}`);
    expect(service.reader.tournamentById(`pel:${bare}`).description).toBe('Open to every club');
  });

  it('two disciplines lock the multi-discipline switch; removing one frees it; a removed discipline is deleted by the save', async () => {
    const { service, form } = await setUp(async (s) => {
      await s.manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', 'swiss', {}, {});
      await s.manager.addDisciplineWithStage('Doubles', 'D', 'Stage', 'byp', 'swiss', {}, {});
    });
    expect(control(form.infoForm, 'multiDisciplineTournament').disabled).toBe(true);
    form.removeDiscipline(1);
    expect(control(form.infoForm, 'multiDisciplineTournament').enabled).toBe(true);
    await form.saveTournament();
    expect(service.reader.disciplinesByTournament(service.tournamentId()).map((d) => d.name)).toEqual(['Singles']);
  });

  it('a save during a running knock-out of two trees writes only the changed option and switches no tree', async () => {
    const tree = (name: string, tournamentMode: TournamentMode, options: Partial<StageOptions>, seed: string[][]): StageSeed => ({ name, tournamentMode, options: { ...defaultStageOptions(), ...options }, seed, newEntries: [] });
    let trees: string[] = [];
    const { service, form, first } = await setUp(async (s) => {
      await s.manager.prepareForCheckIn();
      const discipline = await s.manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', 'swiss', {}, {});
      await s.manager.addEntriesToDiscipline(['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'].map(player), discipline._id);
      await s.manager.startStages([s.reader.stagesByDiscipline(discipline._id)[0]!._id]);
      const stage = await s.manager.createStageFromSeeds(discipline._id, 'KO', { columns: [] }, [
        tree('A', 'elimination', { eliminationThirdPlace: true, numPlayersPerTeam: 1 }, [['a', 'b'], ['c', 'd']]),
        tree('B', 'double_elimination', { eliminationThirdPlace: false, numPlayersPerTeam: 1, courtsPerMatch: 1 }, [['e', 'f'], ['g', 'h']]),
      ]);
      await s.manager.startStages([stage._id], { skipGroupCreation: true });
      trees = s.reader.groupsByStage(stage._id).map((group) => group._id);
    });
    const treeB = () => service.reader.groupById(trees[1]!);
    const before = treeB();
    control(first(), 'courtsPerMatch').setValue(2);
    control(first(), 'courtsPerMatch').markAsDirty();
    await form.saveTournament();

    expect(treeB().tournamentMode).toBe('double_elimination');
    expect(treeB().options).toEqual({ ...before.options, courtsPerMatch: 2 });
    expect(service.reader.groupById(trees[0]!)).toMatchObject({ tournamentMode: 'elimination', options: { eliminationThirdPlace: true, courtsPerMatch: 2 } });
  });

  describe('planned rounds set in the current-round widget and on the settings page', () => {
    type Bed = Awaited<ReturnType<typeof setUp>>;
    const roundsSelect = (page: HTMLElement) => page.querySelector<HTMLElement>('pel-number-select[formcontrolname="numRoundsPlanned"]')!;

    /** The settings page as the settings shell opens it (anew after a reload). */
    async function openPage({ form }: Bed) {
      form.init();
      const fixture = TestBed.createComponent(DisciplineSettingsComponent);
      fixture.detectChanges();
      await fixture.whenStable();
      // The select names its value once it has taken its one choice.
      fixture.detectChanges();
      const page = fixture.nativeElement as HTMLElement;
      return { fixture, shown: () => roundsSelect(page).querySelector('.mat-mdc-select-value')!.textContent!.trim() };
    }

    /** The organiser chooses the rounds on the page and saves, as the shell's save button does. */
    const onPage = (rounds: number) => async (bed: Bed) => {
      const { fixture } = await openPage(bed);
      roundsSelect(fixture.nativeElement).querySelector<HTMLElement>('.mat-mdc-select-trigger')!.click();
      fixture.detectChanges();
      await fixture.whenStable();
      // The choices are built as the list opens.
      fixture.detectChanges();
      [...document.querySelectorAll<HTMLElement>('mat-option')].find((option) => option.textContent!.trim() === `${rounds} Rounds`)!.click();
      fixture.detectChanges();
      await bed.form.saveTournament();
      fixture.destroy();
    };

    const stageOf = ({ service }: Bed) => service.reader.stagesByDiscipline(service.reader.disciplinesByTournament(service.tournamentId())[0]!._id)[0]!;
    // What the widget's picker calls.
    const inWidget = (rounds: number) => (bed: Bed) => bed.service.manager.updateOptionsForStage(stageOf(bed)._id, { numRoundsPlanned: rounds });

    it.each<[string, ((bed: Bed) => Promise<void>)[], number]>([
      ['the widget, then the settings page', [inWidget(6), onPage(7)], 7],
      ['the settings page, then the widget', [onPage(7), inWidget(6)], 6],
    ])('%s: the page shows the last choice after a reload, and the group plays it', async (_, edits, last) => {
      const bed = await setUp(async (s) => {
        await s.manager.prepareForCheckIn();
        const discipline = await s.manager.addDisciplineWithStage('Singles', 'S', 'Stage', 'single', 'swiss', { preDrawMatches: true, numRoundsPlanned: 5 }, {});
        await s.manager.addEntriesToDiscipline(['a', 'b', 'c', 'd'].map(player), discipline._id);
        await s.manager.startStages([s.reader.stagesByDiscipline(discipline._id)[0]!._id]);
      });
      TestBed.inject(TranslateService).setTranslation('en', { 'TOURNAMENT_SETUP-SELECT_OPTION-ROUNDS': '{{value}} Rounds' });
      TestBed.inject(TranslateService).use('en');
      for (const edit of edits) await edit(bed);

      const { shown } = await openPage(bed);
      expect(shown()).toBe(`${last} Rounds`);
      const [group] = bed.service.reader.groupsByStage(stageOf(bed)._id);
      expect(bed.service.reader.lastRoundNumberByGroup(group!._id)).toBe(last);
    });
  });
});
