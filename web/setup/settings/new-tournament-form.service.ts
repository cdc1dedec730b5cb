import { inject, Injectable } from '@angular/core';
import { FormArray, FormControl, FormGroup } from '@angular/forms';
import { TranslateService } from '@ngx-translate/core';
import { BehaviorSubject, combineLatest, startWith, Subscription } from 'rxjs';

import { defaultStageOptions, type DisciplineEntryType, type MatchConfiguration, type StageOptions } from '../../modes/core';
import { getTournamentModeConfig, isEliminationMode } from '../../modes/registry';
import { AppConfigService } from '../../shell/config';
import type { Discipline, Stage, Tournament, TournamentId, TournamentState } from '../../store/records/entities';
import { tournamentIdFor } from '../../store/tournament-service/tournament-service';
import { injectTournaments } from '../setup-engine';
import {
  applyModeRules,
  attachDisciplineRules,
  changedStageOptions,
  checkByeRatingEnabledStatus,
  checkDrawDisabledStatus,
  checkNumRoundsPlannedStatus,
  control,
  createDisciplineForm,
  ensureCorrectNumEncounters,
  updateBucketCategories,
  type DisciplineForm,
} from './discipline-form';
import { buildEntryTypeOptions, type EntryTypeOption } from './entry-type-options';
import { stageOptionsOf, tournamentRecordOf, type DisciplineFormValue, type InfoFormValue } from './settings-conversion';

/** The override id cannot move a tournament that already holds disciplines. */
export class IdChangeRefusedError extends Error {
  constructor() {
    super('TOURNAMENT_SETUP-ERROR-ID_CHANGE_WITH_DISCIPLINES');
  }
}

function infoForm(): FormGroup {
  const c = <T>(value: T) => new FormControl<T>(value);
  return new FormGroup({
    id: c<string | undefined>(undefined),
    code: c<string | undefined>(undefined),
    name: c(''),
    description: c<string | undefined>(undefined),
    startTime: c<string | undefined>(undefined),
    endTime: c<string | undefined>(undefined),
    numTablesPlanned: c(1),
    shareOnResultPage: c(false),
    multiDisciplineTournament: c(false),
    state: c<TournamentState>('planned'),
    locationId: c<string | undefined>(undefined),
    seriesId: c<string | undefined>(undefined),
    entryFee: c(false),
    entryFeeCurrency: c<string | undefined>(undefined),
    vbdAppEnabled: c(false),
    appCheckInAllowed: c(false),
    primaryColor: c<string | undefined>(undefined),
    fairPlayRating: c(false),
    fairPlayWinnerId: c<string | undefined>(undefined),
    fairPlaySponsorImageDarkMode: c<string | undefined>(undefined),
    fairPlaySponsorImageLightMode: c<string | undefined>(undefined),
    preRegistration: c(false),
    preRegistrationInfo: c<string | undefined>(undefined),
    preRegistrationPublicWaitlist: c(false),
    sharedPreliminary: c(false),
  });
}

function loadInfo(tournament: Tournament): Record<string, unknown> {
  const o = tournament.options ?? ({} as Tournament['options']);
  return {
    id: tournament._id,
    code: tournament.code,
    name: tournament.name ?? '',
    description: tournament.description,
    startTime: tournament.startTime,
    endTime: tournament.endTime,
    numTablesPlanned: tournament.numTablesPlanned || 1,
    shareOnResultPage: o.shareOnResultPage,
    multiDisciplineTournament: o.multiDisciplineTournament,
    state: tournament.state,
    locationId: tournament.locationId,
    seriesId: tournament.seriesId,
    entryFee: tournament.entryFee,
    entryFeeCurrency: tournament.entryFeeCurrency,
    vbdAppEnabled: o.vbdAppEnabled,
    appCheckInAllowed: o.appCheckInAllowed,
    primaryColor: o.primaryColor,
    fairPlayRating: o.fairPlayRating,
    fairPlayWinnerId: o.fairPlayWinnerId,
    fairPlaySponsorImageDarkMode: o.fairPlaySponsorImage?.darkMode,
    fairPlaySponsorImageLightMode: o.fairPlaySponsorImage?.lightMode,
    preRegistration: o.preRegistration,
    preRegistrationInfo: o.preRegistrationInfo,
    preRegistrationPublicWaitlist: o.preRegistrationPublicWaitlist,
    sharedPreliminary: o.sharedPreliminary,
  };
}

export interface AddDisciplineParams {
  name: string;
  shortName: string;
  options?: StageOptions;
  entryType?: DisciplineEntryType;
  preRegistrationLimit?: number;
  mode?: string;
  disciplineId?: string;
  stageId?: string;
}

/** The editable copy of the open tournament's settings, shared by the settings pages, and its save. */
@Injectable({ providedIn: 'root' })
export class NewTournamentForm {
  private readonly tournaments = injectTournaments();
  private readonly appConfig = inject(AppConfigService);
  private readonly translate = inject(TranslateService);
  private subscriptions = new Subscription();
  /** The rule that follows the open tournament's state; a save under a new id moves it to the new tournament. */
  private stateRule = new Subscription();

  readonly infoForm = infoForm();
  readonly disciplines = new FormArray<DisciplineForm>([]);
  readonly valid$ = new BehaviorSubject(false);

  private get triplesEnabled(): boolean {
    return this.appConfig.getFeatureFlags().supportsTriplesEntryType === true;
  }

  readonly encounterName = (num: number): string => this.translate.instant('TOURNAMENT_SETUP-DEFAULT_ENCOUNTER_NAME', { num }) as string;

  init(): void {
    this.destroy();
    this.infoForm.reset();
    this.disciplines.clear();
    const { reader } = this.tournaments;
    if (!reader) throw new Error('Tournament Service not Initialized');
    const tournamentId = this.tournaments.tournamentId();
    this.infoForm.patchValue(loadInfo(reader.tournamentById(tournamentId)));
    const disciplines = reader.disciplinesByTournament(tournamentId);
    if (disciplines.length === 0) this.addDefaultDiscipline(1);
    for (const discipline of disciplines) this.loadDiscipline(discipline);
    this.subscriptions.add(
      combineLatest([this.infoForm.statusChanges.pipe(startWith(null)), this.disciplines.statusChanges.pipe(startWith(null))]).subscribe(() =>
        this.valid$.next(this.infoForm.valid && (this.disciplines.valid || this.disciplines.disabled)),
      ),
    );
    this.subscriptions.add(
      this.disciplines.valueChanges.pipe(startWith(null)).subscribe(() => {
        const multi = control(this.infoForm, 'multiDisciplineTournament');
        if (this.disciplines.length > 1) multi.disable({ emitEvent: false });
        else multi.enable({ emitEvent: false });
      }),
    );
    this.followState(tournamentId);
  }

  private followState(tournamentId: TournamentId): void {
    this.stateRule.unsubscribe();
    this.stateRule = this.tournaments.streams.tournament(tournamentId).subscribe((tournament) => {
      for (const name of ['numTablesPlanned', 'id']) {
        const target = control(this.infoForm, name);
        if (tournament.state === 'planned') target.enable({ emitEvent: false });
        else target.disable({ emitEvent: false });
      }
    });
  }

  private loadDiscipline(discipline: Discipline): void {
    const { reader } = this.tournaments;
    const stage = reader.latestStageOrNullByDiscipline(discipline._id);
    let options = this.appConfig.getDefaultStageOptions();
    let mode: string | undefined;
    if (stage) {
      const firstGroup = reader.groupsByStage(stage._id)[0];
      options = { ...defaultStageOptions(), ...(stage.options as Partial<StageOptions>), ...(firstGroup?.options as Partial<StageOptions>) };
      mode = firstGroup?.tournamentMode ?? stage.tournamentMode;
    }
    this.addDiscipline({
      name: discipline.name,
      shortName: discipline.shortName,
      options,
      entryType: discipline.entryType,
      preRegistrationLimit: discipline.preRegistrationLimit,
      mode,
      disciplineId: discipline._id,
      stageId: stage?._id,
    });
  }

  addDefaultDiscipline(num: number, copyFrom?: DisciplineForm): void {
    const mode = copyFrom ? control(copyFrom, 'mode').value : undefined;
    this.addDiscipline({
      name: this.translate.instant('TOURNAMENT_SETUP-DEFAULT_DISCIPLINE_NAME', { num }) as string,
      shortName: this.translate.instant('TOURNAMENT_SETUP-DEFAULT_DISCIPLINE_SHORT_NAME', { num }) as string,
      options: copyFrom && mode ? this.convertToStageOptions(copyFrom) : this.appConfig.getDefaultStageOptions(),
      entryType: copyFrom ? control(copyFrom, 'entryType').value : undefined,
    });
  }

  addDiscipline(params: AddDisciplineParams): DisciplineForm {
    const form = createDisciplineForm({
      _id: params.disciplineId,
      stageId: params.stageId,
      name: params.name,
      shortName: params.shortName,
      entryType: params.entryType,
      preRegistrationLimit: params.preRegistrationLimit,
      mode: params.mode,
      options: params.options ?? this.appConfig.getDefaultStageOptions(),
      encounterName: this.encounterName,
    });
    if (params.mode) {
      applyModeRules(params.mode, form);
      checkNumRoundsPlannedStatus(form);
    } else {
      checkNumRoundsPlannedStatus(form);
    }
    this.disciplines.push(form);
    const id = params.disciplineId;
    const streams = this.tournaments.streams;
    this.subscriptions.add(
      attachDisciplineRules(form, {
        triplesEnabled: this.triplesEnabled,
        encounterName: this.encounterName,
        usage: id
          ? {
              entries$: streams.entriesByDiscipline(id, { includeDeactivated: true }),
              preRegistrations$: streams.preRegisteredEntriesByDiscipline(id),
              stages$: streams.stagesByDiscipline(id),
            }
          : undefined,
      }),
    );
    return form;
  }

  removeDiscipline(index: number): void {
    this.disciplines.removeAt(index);
  }

  checkDrawDisabledStatus = checkDrawDisabledStatus;
  checkByeRatingEnabledStatus = checkByeRatingEnabledStatus;
  checkNumRoundsPlannedStatus = checkNumRoundsPlannedStatus;
  updateBucketCategories = updateBucketCategories;

  ensureCorrectNumEncounters(form: DisciplineForm, count: number): void {
    ensureCorrectNumEncounters(form, count, this.encounterName);
  }

  getEntryTypeOptions(mode: string | null | undefined): EntryTypeOption[] {
    return buildEntryTypeOptions(mode, this.triplesEnabled);
  }

  setState(state: TournamentState): void {
    const target = control(this.infoForm, 'state');
    if (target.value === state) return;
    target.setValue(state);
    target.markAsDirty();
  }

  convertToTournament(): Partial<Tournament> {
    const stored = this.tournaments.reader.tournamentById(this.tournaments.tournamentId()).options;
    return tournamentRecordOf(this.infoForm.getRawValue() as InfoFormValue, stored);
  }

  convertToStageOptions(form: DisciplineForm): StageOptions {
    const stageId = control(form, 'stageId').value as string | undefined;
    const stage = stageId ? this.tournaments.reader.stageOrNullById(stageId) : undefined;
    const stored = (stage?.options as Partial<StageOptions> | undefined)?.matchConfigurations as Partial<MatchConfiguration>[] | undefined;
    return stageOptionsOf(form.getRawValue() as DisciplineFormValue, stored);
  }

  async saveTournament(): Promise<TournamentId> {
    const { reader } = this.tournaments;
    const record = this.convertToTournament();
    if (this.infoForm.dirty) {
      const openId = this.tournaments.tournamentId();
      const typed = control(this.infoForm, 'id').value as string | undefined;
      // An id typed without its prefix is stored with it; the field shows the stored id afterwards,
      // so the next save compares like with like.
      const wanted = typed ? tournamentIdFor(typed) : undefined;
      if (wanted && wanted !== openId) {
        // A new id means a new tournament: only while nothing but the record exists to move.
        if (reader.disciplinesByTournament(openId).length > 0) throw new IdChangeRefusedError();
        await this.tournaments.newTournament({ id: wanted });
        this.followState(this.tournaments.tournamentId());
      }
      if (typed !== undefined && typed !== this.tournaments.tournamentId()) {
        control(this.infoForm, 'id').setValue(this.tournaments.tournamentId(), { emitEvent: false });
      }
      await this.tournaments.manager.updateTournament({ ...record, _id: this.tournaments.tournamentId() });
      this.infoForm.markAsPristine();
    }
    const tournamentId = this.tournaments.tournamentId();
    let shared = !!control(this.infoForm, 'sharedPreliminary').value;
    if (this.tournaments.reader.stagesByTournament(tournamentId).some((stage) => stage.order > 0)) shared = false;
    for (const form of this.disciplines.controls) {
      if (!control(form, '_id').value || !form.pristine) await this.saveDiscipline(form, { saveStages: !shared });
    }
    const stored = this.tournaments.reader.disciplinesByTournament(tournamentId);
    if (stored.length !== this.disciplines.length) {
      const kept = new Set(this.disciplines.controls.map((form) => control(form, '_id').value));
      for (const discipline of stored) if (!kept.has(discipline._id)) await this.tournaments.manager.deleteDiscipline(discipline._id);
    }
    const first = this.disciplines.at(0);
    if (shared && first && control(first, 'mode').value) await this.updateSharedPreliminaryStage(first);
    control(this.infoForm, 'numTablesPlanned').markAsPristine();
    await this.tournaments.persistTournament();
    return tournamentId;
  }

  /** A poule stage is named as the poules that follow a first stage are, not as a preliminary round. */
  private stageName(mode: string): string {
    const key = isEliminationMode(mode) ? 'COMMON-ELIMINATION' : getTournamentModeConfig(mode).pouleBracket ? 'COMMON-MODES-poules' : 'COMMON-PRELIMINARY_ROUND';
    return this.translate.instant(key) as string;
  }

  async saveDiscipline(form: DisciplineForm, { saveStages }: { saveStages: boolean }): Promise<void> {
    const value = form.getRawValue();
    const mode = value.mode as string | undefined;
    if (!mode) return;
    const manager = this.tournaments.manager;
    const options = this.convertToStageOptions(form);
    if (value._id) {
      if (['entryType', 'name', 'shortName', 'preRegistrationLimit'].some((name) => control(form, name).dirty)) {
        await manager.updateDiscipline(value._id, {
          entryType: value.entryType,
          name: value.name,
          shortName: value.shortName,
          preRegistrationLimit: value.preRegistrationLimit ?? undefined,
        });
      }
      if (saveStages) {
        if (value.stageId) await this.updateStage(value.stageId, mode, options, { form });
        else
          for (const stage of this.tournaments.reader.stagesByDiscipline(value._id)) {
            if (stage.state === 'planned') await manager.updateStage(stage._id, { tournamentMode: mode, options: { ...options } });
            else await this.updateBegunStage(stage, changedStageOptions(form, options));
          }
      }
    } else {
      const extra = value.preRegistrationLimit ? { preRegistrationLimit: value.preRegistrationLimit } : {};
      const discipline = saveStages
        ? await manager.addDisciplineWithStage(value.name, value.shortName, this.stageName(mode), value.entryType, mode, { ...options }, {
            ...this.appConfig.getStandingsConfig(mode),
          }, extra)
        : await manager.addDiscipline(value.name, value.shortName, value.entryType, extra);
      control(form, '_id').setValue(discipline._id, { emitEvent: false });
    }
    form.markAsPristine();
    form.markAsUntouched();
  }

  /**
   * A planned stage takes the form's mode and options whole. A stage under way keeps its mode and its
   * trees' own settings: it takes only the options the organiser changed.
   */
  private async updateStage(stageId: string, mode: string, options: StageOptions, { form, disciplineIds }: { form: DisciplineForm; disciplineIds?: string[] }): Promise<void> {
    const stage = this.tournaments.reader.stageById(stageId);
    if (stage.state !== 'planned') {
      await this.updateBegunStage(stage, changedStageOptions(form, options));
      return;
    }
    const keep = stage.tournamentMode === mode && stage.standingsConfig && Object.keys(stage.standingsConfig).length > 0;
    const standings = keep ? stage.standingsConfig : { ...this.appConfig.getStandingsConfig(mode) };
    await this.tournaments.manager.updateStageAndGroups(stageId, mode, standings, { ...options }, true, disciplineIds);
  }

  private async updateBegunStage(stage: Stage, changed: Partial<StageOptions>): Promise<void> {
    if (Object.keys(changed).length === 0) return;
    await this.tournaments.manager.updateOptionsForStage(stage._id, { ...changed }, { alsoStage: true });
  }

  async updateSharedPreliminaryStage(form: DisciplineForm): Promise<void> {
    const mode = control(form, 'mode').value as string;
    const options = this.convertToStageOptions(form);
    const disciplineIds = this.tournaments.reader.disciplinesByTournament(this.tournaments.tournamentId()).map((d) => d._id);
    const stageId = control(form, 'stageId').value as string | undefined;
    if (stageId) {
      await this.updateStage(stageId, mode, options, { form, disciplineIds });
      return;
    }
    const stage = await this.tournaments.manager.addStage(this.stageName(mode), mode, { ...this.appConfig.getStandingsConfig(mode) }, { ...options }, disciplineIds);
    control(form, 'stageId').setValue(stage._id, { emitEvent: false });
  }

  async prepareForCheckIn(): Promise<TournamentId> {
    const id = await this.saveTournament();
    await this.tournaments.manager.prepareForCheckIn(control(this.infoForm, 'numTablesPlanned').value as number);
    return id;
  }

  destroy(): void {
    this.subscriptions.unsubscribe();
    this.subscriptions = new Subscription();
    this.stateRule.unsubscribe();
  }
}
