import { ChangeDetectionStrategy, Component, computed, inject, type OnInit, signal } from '@angular/core';
import { takeUntilDestroyed, toSignal } from '@angular/core/rxjs-interop';
import { MatDialog } from '@angular/material/dialog';
import { MatMenuModule } from '@angular/material/menu';
import { NavigationEnd, Router, RouterOutlet } from '@angular/router';
import { TranslatePipe } from '@ngx-translate/core';
import { filter, firstValueFrom, map } from 'rxjs';

import { HiddenDevContainerComponent } from '../../kit/atoms/hidden-dev-container.component';
import { ButtonComponent } from '../../kit/buttons/button.component';
import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { IconComponent } from '../../kit/buttons/icon.component';
import { LinkButtonDirective } from '../../kit/buttons/link-button.directive';
import { SnackBarComponent } from '../../kit/dialogs/snack-bar.component';
import { HeaderActionsComponent, HeaderCenterComponent, HeaderComponent } from '../../kit/widgets/header.component';
import { TabComponent, TabsComponent } from '../../kit/widgets/tabs.component';
import { Logger } from '../../shell/logging';
import type { Stage, StageId } from '../../store/records/entities';
import { AuthenticationService } from '../../sync';
import { ConflictResulutionDialogComponent } from '../../sync/conflicts/conflict-resolution-dialog.component';
import { TournamentOverflowMenuComponent } from '../../workspace/tournament/tournament-overflow-menu.component';
import { injectTournaments } from '../../workspace/workspace-engine';
import { ImportEntriesDialogComponent, type ImportEntriesDialogData } from '../import-dialog/import-entries-dialog.component';
import type { ImportResult } from '../import-dialog/import-result';
import { ImportRegistrationsDialogComponent, type ImportRegistrationsDialogData } from '../registrations/import-registrations-dialog.component';
import { addRegistrations, type RegistrationsImport } from '../registrations/import-registrations';
import { StartDisciplinesDialogComponent, type StartDisciplinesDialogData } from './start-disciplines-dialog.component';

/** 0: pre-registration, 1: check-in, -1: neither. */
export function viewStateOf(segment: string | undefined): number {
  return segment === 'pre-registration' ? 0 : segment === 'check-in' ? 1 : -1;
}

/** The entries area: header with the view tabs and the page actions, the routed view below. */
@Component({
  selector: 'app-check-in',
  imports: [
    ButtonComponent, HeaderActionsComponent, HeaderCenterComponent, HeaderComponent, HiddenDevContainerComponent, IconButtonComponent,
    IconComponent, LinkButtonDirective, MatMenuModule, RouterOutlet, SnackBarComponent, TabComponent, TabsComponent,
    TournamentOverflowMenuComponent, TranslatePipe,
  ],
  changeDetection: ChangeDetectionStrategy.OnPush,
  templateUrl: './entries.component.html',
  styleUrl: './entries.component.scss',
})
export class EntriesComponent implements OnInit {
  private readonly log = Logger.get('EntriesComponent');
  private readonly tournaments = injectTournaments();
  private readonly tid = this.tournaments.tournamentId();
  private readonly router = inject(Router);
  private readonly dialog = inject(MatDialog);

  readonly viewState = signal(-1);
  private readonly tournament = toSignal(this.tournaments.streams.tournament(this.tid));
  readonly tournamentName = computed(() => this.tournament()?.name ?? '');
  readonly preRegistrationEnabled = computed(() => !!this.tournament()?.options?.preRegistration);
  readonly tournamentState = toSignal(this.tournaments.streams.tournamentState(this.tid));
  readonly plannedStageCount = toSignal(this.tournaments.streams.plannedStages(this.tid).pipe(map((stages) => stages.length)), {
    initialValue: 0,
  });
  /**
   * A tournament made by a wizard can finish check-in through it: the wizard then chooses each
   * planned stage's mode and options from the entries before the stage starts.
   */
  readonly finishCheckInOffered = computed(
    () => !!this.tournament()?.wizzard && this.tournamentState() !== 'pre-registration' && this.plannedStageCount() > 0,
  );
  readonly isYRDUser = toSignal(inject(AuthenticationService).user$.pipe(map((user) => !!user?.yrd)), { initialValue: false });

  constructor() {
    this.router.events
      .pipe(filter((event) => event instanceof NavigationEnd), takeUntilDestroyed())
      .subscribe(() => this.setInitialViewState(this.lastSegment()));
  }

  ngOnInit(): void {
    const segment = this.lastSegment();
    if (segment !== 'entries') return this.setInitialViewState(segment);
    const pre = this.tournaments.reader.tournamentState(this.tid) === 'pre-registration';
    this.viewState.set(pre ? 0 : 1);
    void (pre ? this.tournaments.navigate.toPreRegistration() : this.tournaments.navigate.toCheckIn());
  }

  private lastSegment(): string | undefined {
    return this.router.url.split('?')[0]!.split('/').filter(Boolean).at(-1);
  }

  setInitialViewState(segment: string | undefined): void {
    this.viewState.set(viewStateOf(segment));
  }

  tabChanged(index: number): void {
    this.log.info('tabChanged', index);
    void (index === 0 ? this.tournaments.navigate.toPreRegistration() : this.tournaments.navigate.toCheckIn());
  }

  async backToPreRegistration(): Promise<void> {
    this.log.info('backToPreRegistration');
    await this.tournaments.manager.switchToPreRegistration();
    this.tabChanged(0);
  }

  async gotoCheckIn(): Promise<void> {
    this.log.info('gotoCheckIn');
    await this.tournaments.manager.switchToCheckIn();
    this.tabChanged(1);
  }

  async openStartDisciplines(): Promise<void> {
    this.log.info('openStartDisciplines');
    const planned = this.tournaments.reader.plannedStagesByTournament(this.tid);
    if (planned.length === 0) return;
    if (planned.length === 1) return this.startStages([planned[0]!._id], planned);
    const data: StartDisciplinesDialogData = { stages: planned.map((stage) => ({ stageId: stage._id, name: this.stageLabel(stage) })) };
    const ref = this.dialog.open<StartDisciplinesDialogComponent, StartDisciplinesDialogData, StageId[]>(StartDisciplinesDialogComponent, { data });
    const chosen = await firstValueFrom(ref.afterClosed());
    if (chosen?.length) await this.startStages(chosen, planned);
  }

  private stageLabel(stage: Stage): string {
    const { shortName, name } = this.tournaments.reader.disciplineNameByStage(stage._id);
    return name ? `[${shortName}] ${name}` : `[${shortName}]`;
  }

  /** Every check runs before anything starts: one stage with too few entries keeps all of them in check-in. */
  async startStages(stageIds: StageId[], planned: readonly Stage[]): Promise<void> {
    for (const id of stageIds) this.tournaments.checkPrerequisitesForNextStage(id);
    await this.tournaments.startStages(stageIds);
    const first = planned.find((stage) => stage._id === stageIds[0]) ?? this.tournaments.reader.stageById(stageIds[0]!);
    await this.tournaments.navigate.toDisciplineMain(first.disciplineIds[0]!, first._id);
  }

  /** Checks every planned stage first, so that one with too few entries keeps all of them in check-in. */
  async finishCheckIn(): Promise<void> {
    this.log.info('finishCheckIn');
    const planned = this.tournaments.reader.plannedStagesByTournament(this.tid);
    for (const stage of planned) this.tournaments.checkPrerequisitesForNextStage(stage._id);
    await this.tournaments.finishCheckInForAll();
  }

  importEntries(): void {
    this.log.info('importEntries');
    const data: ImportEntriesDialogData = {
      target: this.viewState() === 0 ? 'pre-registration' : 'check-in',
      apply: (result) => this.applyImport(result),
    };
    this.dialog.open(ImportEntriesDialogComponent, { data, width: 'min(720px, 90vw)', maxWidth: '90vw', minHeight: 497 });
  }

  /** Called by the dialog before it closes: a refusal reaches the dialog, which shows it and keeps its data. */
  async applyImport({ target, disciplineId, units }: ImportResult): Promise<void> {
    const entries = units.flat();
    this.log.info(`applyImport(${units.length} units, ${disciplineId}, ${target})`);
    if (target === 'pre-registration') await this.tournaments.manager.addPreRegistration(entries, disciplineId);
    else await this.tournaments.manager.addEntriesToDiscipline(entries, disciplineId);
  }

  importRegistrations(): void {
    this.log.info('importRegistrations');
    const data: ImportRegistrationsDialogData = { tournamentId: this.tid, apply: (records: RegistrationsImport[]) => this.applyRegistrations(records) };
    this.dialog.open(ImportRegistrationsDialogComponent, { data, minWidth: 600 });
  }

  async applyRegistrations(records: RegistrationsImport[]): Promise<void> {
    await addRegistrations(records, ({ entries, disciplineId }) => this.tournaments.manager.addEntriesToDiscipline(entries, disciplineId), this.log);
  }

  openConflictResolutionDialog(): void {
    this.log.info('openConflictResolutionDialog');
    const ref = this.dialog.open(ConflictResulutionDialogComponent, { data: { tournamentId: this.tid }, width: '960px', maxWidth: '95vw' });
    ref.afterClosed().subscribe(() => void this.tournaments.reloadTournament());
  }

  close(): void {
    this.log.info('close');
    void this.router.navigateByUrl('/');
  }
}
