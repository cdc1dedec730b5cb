import { inject, Injectable, signal } from '@angular/core';
import { FormArray, FormControl, FormGroup, Validators } from '@angular/forms';
import { TranslateService } from '@ngx-translate/core';
import { combineLatest, startWith, Subscription } from 'rxjs';

import type { StageOptions } from '../../modes/core';
import { getTournamentModeConfig } from '../../modes/registry';
import { AppConfigService } from '../../shell/config';
import { Logger } from '../../shell/logging';
import type { Discipline, Tournament, TournamentState } from '../../store/records/entities';
import { injectTournaments } from '../setup-engine';
import {
  calculateMaxNumEntries,
  convertGNVBTypeToEntryType,
  extractValuesFromDiscipline,
  extractValuesFromForm,
  generateDisciplineName,
  type ChallengerCategory,
  type ChallengerEntryType,
  type ChallengerGender,
} from './challenger-disciplines';

export type ChallengerDisciplineForm = FormGroup;

const MODE = 'swiss';

/** Every challenger stage plays swiss with these fixed options. */
export function challengerStageOptions(entryType: ChallengerEntryType): StageOptions {
  const preDraw = !!getTournamentModeConfig(MODE).supportsPreDraw;
  return {
    maxLostMatches: 1, byeRating: true, pointsForDraw: 1, pointsForWin: 2, preventByes: false, useCloseMatchRating: false, closeMatchDifference: 1,
    closeMatchPointsWin: 2, closeMatchPointsLoose: 1, eliminationThirdPlace: false, numPlayersPerTeam: entryType === 'byp' ? 2 : 1, courtsPerMatch: 1,
    preDrawMatches: preDraw, ...(preDraw ? { numRoundsPlanned: 4 } : {}), hasMatchConfiguration: false, pairingStyle: 'monrad', randomizeEntries: true,
    matchConfigurations: [{ name: 'Begegnung 1', draw: false, numPoints: 5, numSets: 1, twoAhead: false, quickEntry: true }],
  };
}

/** The challenger wizard's short settings form and its save. */
@Injectable({ providedIn: 'root' })
export class GnvbChallengerForm {
  private readonly tournaments = injectTournaments();
  private readonly appConfig = inject(AppConfigService);
  private readonly translate = inject(TranslateService);
  private readonly log = Logger.get('GnvbChallengerForm');
  private subscriptions = new Subscription();

  readonly infoForm = new FormGroup({
    id: new FormControl<string | undefined>(undefined),
    name: new FormControl('', { nonNullable: true, validators: Validators.required }),
    startTime: new FormControl(new Date().toISOString(), { nonNullable: true, validators: Validators.required }),
    shareOnResultPage: new FormControl(false, { nonNullable: true }),
    preRegistration: new FormControl(false, { nonNullable: true }),
    preRegistrationPublicWaitlist: new FormControl(false, { nonNullable: true }),
    preRegistrationInfo: new FormControl('', { nonNullable: true }),
    numTablesPlanned: new FormControl(2, { nonNullable: true, validators: [Validators.required, Validators.min(2)] }),
  });
  readonly disciplines = new FormArray<ChallengerDisciplineForm>([], Validators.required);
  readonly disciplineForm = new FormGroup({
    numDisciplines: new FormControl(1, { nonNullable: true, validators: [Validators.required, Validators.min(1)] }),
    disciplines: this.disciplines,
  });
  readonly maxNumEntries = signal(12);
  readonly tournamentState = signal<TournamentState>('planned');

  private disciplineGroup(values: { _id?: string; stageId?: string; category: ChallengerCategory; gender: ChallengerGender; entryType: ChallengerEntryType; maxNumEntries: number }) {
    return new FormGroup({
      _id: new FormControl(values._id),
      stageId: new FormControl(values.stageId),
      mode: new FormControl(MODE, Validators.required),
      category: new FormControl(values.category, Validators.required),
      gender: new FormControl(values.gender, Validators.required),
      entryType: new FormControl(values.entryType, Validators.required),
      maxNumEntries: new FormControl(values.maxNumEntries, [Validators.required, Validators.min(1)]),
    });
  }

  init(): void {
    this.subscriptions.unsubscribe();
    this.subscriptions = new Subscription();
    this.infoForm.reset();
    this.disciplineForm.reset();
    this.disciplines.clear();
    const { reader } = this.tournaments;
    const tournament = reader.tournamentById(this.tournaments.tournamentId());
    this.tournamentState.set(tournament.state);
    const tables = tournament.numTablesPlanned > 1 ? tournament.numTablesPlanned : 2;
    this.infoForm.patchValue({
      id: tournament._id,
      name: tournament.name,
      startTime: tournament.startTime,
      shareOnResultPage: !!tournament.options.shareOnResultPage,
      preRegistration: !!tournament.options.preRegistration,
      preRegistrationPublicWaitlist: !!tournament.options.preRegistrationPublicWaitlist,
      preRegistrationInfo: tournament.options.preRegistrationInfo ?? '',
      numTablesPlanned: tables,
    });
    const stored = reader.disciplinesByTournament(tournament._id);
    for (const discipline of stored) this.disciplines.push(this.loadDiscipline(discipline, tables));
    this.disciplineForm.controls.numDisciplines.setValue(Math.max(1, stored.length), { emitEvent: false });
    this.ensureCorrectNumDisciplines(Math.max(1, stored.length));
    this.applyEditability(tournament, stored);
    const { numDisciplines } = this.disciplineForm.controls;
    const tablesControl = this.infoForm.controls.numTablesPlanned;
    this.subscriptions.add(numDisciplines.valueChanges.subscribe((n) => this.ensureCorrectNumDisciplines(n)));
    this.subscriptions.add(
      combineLatest([numDisciplines.valueChanges.pipe(startWith(numDisciplines.value)), tablesControl.valueChanges.pipe(startWith(tablesControl.value))]).subscribe(
        ([disciplines, tableCount]) => this.setMaxNumEntries(calculateMaxNumEntries(disciplines, tableCount), { keepStored: true }),
      ),
    );
  }

  private loadDiscipline(discipline: Discipline, tables: number): ChallengerDisciplineForm {
    const stage = this.tournaments.reader.latestStageOrNullByDiscipline(discipline._id);
    const values = extractValuesFromDiscipline(discipline);
    return this.disciplineGroup({
      _id: discipline._id,
      stageId: stage?._id,
      category: values.division,
      gender: values.gender,
      entryType: values.entryType,
      maxNumEntries: discipline.preRegistrationLimit ?? calculateMaxNumEntries(1, tables),
    });
  }

  /**
   * Planned and pre-registration tournaments edit their disciplines; check-in only while nobody is
   * checked in. Entry type and the number of disciplines stay locked while a discipline holds
   * entries or pre-registrations, since changing them would invalidate or delete those.
   */
  private applyEditability(tournament: Tournament, stored: Discipline[]): void {
    const { reader } = this.tournaments;
    if (tournament.state === 'planned') this.infoForm.controls.numTablesPlanned.enable();
    else this.infoForm.controls.numTablesPlanned.disable();
    const hasEntries = (d: Discipline) => reader.entryIdsByDiscipline(d._id, { includeDeactivated: true }).length > 0;
    const hasRegistrations = (d: Discipline) => reader.preRegistrationEntryIdsByDiscipline(d._id).length > 0;
    const editable = tournament.state === 'planned' || tournament.state === 'pre-registration' || (tournament.state === 'check-in' && !stored.some(hasEntries));
    if (editable) this.disciplineForm.enable();
    else this.disciplineForm.disable();
    if (!editable) return;
    const used = stored.filter((d) => hasEntries(d) || hasRegistrations(d));
    if (used.length > 0) this.disciplineForm.controls.numDisciplines.disable();
    for (const form of this.disciplines.controls) {
      if (used.some((d) => d._id === form.get('_id')!.value)) {
        for (const name of ['entryType', 'gender', 'category']) form.get(name)!.disable();
      }
    }
  }

  private setMaxNumEntries(max: number, { keepStored }: { keepStored: boolean }): void {
    this.maxNumEntries.set(max);
    for (const form of this.disciplines.controls) {
      const control = form.get('maxNumEntries')!;
      // A stored limit below the maximum survives opening the page.
      if (keepStored && control.pristine && form.get('_id')!.value && control.value <= max) continue;
      control.setValue(max);
      control.markAsDirty();
    }
  }

  ensureCorrectNumDisciplines(n: number): void {
    if (n < 0 || n === this.disciplines.length) return;
    const tables = this.infoForm.controls.numTablesPlanned.value;
    while (this.disciplines.length < n)
      this.disciplines.push(this.disciplineGroup({ category: '-', gender: 'open', entryType: 'byp', maxNumEntries: calculateMaxNumEntries(n, tables) }));
    while (this.disciplines.length > n) this.disciplines.removeAt(this.disciplines.length - 1);
    this.setMaxNumEntries(calculateMaxNumEntries(n, tables), { keepStored: false });
  }

  convertToTournament(): Partial<Tournament> {
    const info = this.infoForm.getRawValue();
    const stored = this.tournaments.reader.tournamentById(this.tournaments.tournamentId()).options;
    return {
      _id: this.tournaments.tournamentId(),
      name: info.name,
      startTime: info.startTime,
      numTablesPlanned: info.numTablesPlanned,
      // One complete options object: the wizard's own fields over what other pages keep (the
      // partner-app, fair-play and colour options are the general settings' to change).
      options: {
        ...stored,
        vbdAppEnabled: stored.vbdAppEnabled ?? false,
        appCheckInAllowed: stored.appCheckInAllowed ?? false,
        disableSingleDisciplineCheckInMode: true,
        multiDisciplineTournament: this.disciplines.length > 1,
        matchAnnouncement: stored.matchAnnouncement ?? 'manual',
        activeMatchSize: stored.activeMatchSize ?? 'normal',
        shareOnResultPage: info.shareOnResultPage,
        preRegistration: info.preRegistration,
        preRegistrationPublicWaitlist: info.preRegistrationPublicWaitlist,
        preRegistrationInfo: info.preRegistrationInfo,
      },
    };
  }

  private disciplineRecord(form: ChallengerDisciplineForm) {
    const value = form.getRawValue();
    const extracted = extractValuesFromForm(value.category, value.entryType, value.gender);
    return {
      ...generateDisciplineName(value.gender, value.category, extracted.entryType),
      entryType: convertGNVBTypeToEntryType(extracted.entryType),
      preRegistrationLimit: value.maxNumEntries,
      rules: extracted.rules,
      playerCategoryRestriction: extracted.playerCategoryRestriction,
      requiredPlayerCategories: extracted.requiredPlayerCategories,
      seriesFormat: 'gnvb-challenger',
    };
  }

  async save(): Promise<void> {
    const { manager, reader } = this.tournaments;
    if (this.infoForm.dirty) {
      await manager.updateTournament(this.convertToTournament());
      this.infoForm.markAsPristine();
    }
    const standings = { ...this.appConfig.getStandingsConfig(MODE) };
    for (const form of this.disciplines.controls) {
      const id = form.get('_id')!.value as string | undefined;
      if (id && form.pristine) continue;
      const record = this.disciplineRecord(form);
      const options = { ...challengerStageOptions(form.getRawValue().entryType) };
      if (id) {
        if (['entryType', 'category', 'gender', 'maxNumEntries'].some((name) => form.get(name)!.dirty)) await manager.updateDiscipline(id, record);
        // The fixed stage settings belong to a stage before its start; a stage under way (an
        // elimination after the preliminary round) keeps its own mode and trees.
        const stageId = form.get('stageId')!.value as string | undefined;
        const stored = stageId ? reader.stageOrNullById(stageId) : undefined;
        if (stored) {
          if (stored.state === 'planned') await manager.updateStageAndGroups(stored._id, MODE, standings, options, true);
        } else
          for (const stage of reader.stagesByDiscipline(id))
            if (stage.state === 'planned') await manager.updateStage(stage._id, { tournamentMode: MODE, options });
      } else {
        const { name, shortName, entryType, ...extra } = record;
        const discipline = await manager.addDisciplineWithStage(name, shortName, this.translate.instant('COMMON-PRELIMINARY_ROUND') as string, entryType, MODE, options, standings, extra);
        form.get('_id')!.setValue(discipline._id);
      }
      form.markAsPristine();
    }
    const stored = reader.disciplinesByTournament(this.tournaments.tournamentId());
    if (stored.length !== this.disciplines.length) {
      const kept = new Set(this.disciplines.controls.map((form) => form.get('_id')!.value));
      for (const discipline of stored) if (!kept.has(discipline._id)) await manager.deleteDiscipline(discipline._id);
    }
    await this.tournaments.persistTournament();
  }

  async gotoCheckIn(): Promise<void> {
    if (this.infoForm.invalid || this.disciplineForm.invalid) {
      this.log.info('gotoCheckIn() - form invalid');
      return;
    }
    await this.save();
    await this.tournaments.manager.prepareForCheckIn(this.infoForm.controls.numTablesPlanned.value);
    await this.tournaments.navigate.toEntries();
  }

  showAllSettings(): Promise<boolean> {
    return this.tournaments.navigate.toAllSettings();
  }

  destroy(): void {
    this.subscriptions.unsubscribe();
    this.subscriptions = new Subscription();
  }
}
