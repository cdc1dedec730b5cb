import { signal } from '@angular/core';
import { Subscription } from 'rxjs';

import { PlayerNameItem, type BucketData, type DisciplineData, type SearchItem } from '../../kit/search/search-item';
import type { SearchModel } from '../../kit/search/search-model';
import { buildSearchRows, isSelectableRow } from '../../kit/search/search-rows';
import type { SearchSource } from '../../kit/search/search-source';
import { NO_PARTNER_ID, SimplePlayer } from '../../kit/search/simple-player';
import type { EngineTournamentService } from '../../management/engine';
import type { BucketAssignment, Discipline, Entry, EntryId, Tournament } from '../../store/records/entities';
import { Logger } from '../../shell/logging';
import { bucketCategories, entryToSimplePlayer, initDisciplineAssignments, requiredPlayers } from './discipline-assignments';
import type { EntryFlowStrategy } from './entry-flow-types';
import {
  bucketSource, buildPlayerBase, buildPreRegistrationBase, commandSource, disciplineItem, listSource, optionsSource, partnerSource,
  type PreparedBase, type Translate,
} from './entry-flow-sources';
import { computeFlowConfig } from './entry-flow-config';
import { listHeader, namesOf, removeLabel, renewFieldTexts, type FlowTextState } from './entry-flow-texts';
import { DEFAULT_FLOW_CONFIG, type DisciplineAssignment, type EntryFlowConfig, type EntryFlowState } from './entry-flow-types';

export interface EntryFlowDeps {
  tournament: EngineTournamentService;
  translate: Translate;
  /** Shows an error toast; the desk closes it again once the error is over. */
  errToast: (key: string, params?: Record<string, unknown>) => { dismiss(): void } | undefined;
}

export interface FlowSelection {
  query: string;
  /**
   * None: Enter without a highlighted row. It chooses nothing, unless the rows it was pressed on are replaced by
   * the next state before it is handled: then the query picks the row there.
   */
  item?: SearchItem;
}

interface HistoryRecord {
  state: EntryFlowState;
  selection: SimplePlayer[];
}

type SelectedDiscipline = Discipline | DisciplineData;

const EMPTY_BASE: PreparedBase = { source: { id: 'empty', search: () => ({ items: [] }) }, size: 0 };

/**
 * The keyboard entry flow: a state machine from typed names to registrations. Choices are handled one after
 * the other, so a name confirmed while a save still runs waits for it instead of joining the saved selection.
 */
export class EntryFlowController {
  private readonly log = Logger.get('EntryFlowController');
  private readonly stateSignal = signal<EntryFlowState>('player-search');
  private readonly configSignal = signal<EntryFlowConfig>(DEFAULT_FLOW_CONFIG);
  private readonly selectedSignal = signal<SimplePlayer[]>([]);
  readonly state = this.stateSignal.asReadonly();
  readonly config = this.configSignal.asReadonly();
  readonly selectedPlayers = this.selectedSignal.asReadonly();

  private selectedDiscipline: SelectedDiscipline | undefined;
  private open: DisciplineAssignment[] = [];
  private checkedIn: DisciplineAssignment[] = [];
  private usedEntryIds = new Set<EntryId>();
  private history: HistoryRecord[] = [];
  private stateEntrySelection: SimplePlayer[] = [];
  private disciplines: Discipline[] = [];
  private playerDbActive = false;
  private bucketIndex = 0;
  private selectedBuckets: BucketAssignment[] = [];
  private dbPlayers: readonly SimplePlayer[] = [];
  private savedNames: SimplePlayer[] = [];
  private preRegistrationEntries: Entry[] = [];
  private playerBase = EMPTY_BASE;
  private preRegistrationBase = EMPTY_BASE;
  private readonly subscriptions = new Subscription();
  private work: Promise<void> = Promise.resolve();
  private errorToast?: { dismiss(): void };
  /** Choices and steps back confirmed but not yet handled to the end. */
  private pending = 0;
  /** Counts state entries: a choice belongs to the rows of the entry it was made in. */
  private generation = 0;
  /** The row highlighted when the current state was entered. */
  private entryRowId: string | undefined;

  constructor(
    private readonly model: SearchModel,
    private readonly strategy: EntryFlowStrategy,
    private readonly deps: EntryFlowDeps,
  ) {
    const { streams } = deps.tournament;
    const tid = deps.tournament.tournamentId();
    this.disciplines = this.reader.disciplinesByTournament(tid);
    this.rebuildBases();
    this.initState();
    model.loading.set(false);
    this.subscriptions.add(streams.tournament(tid).subscribe((t) => this.onTournament(t)));
    this.subscriptions.add(streams.disciplines(tid).subscribe((d) => this.onDisciplines(d)));
    if (strategy.preRegistrationEntries$) {
      this.subscriptions.add(strategy.preRegistrationEntries$.subscribe((entries) => this.onPreRegistrations(entries)));
    }
  }

  private get reader() {
    return this.deps.tournament.reader;
  }

  destroy(): void {
    this.subscriptions.unsubscribe();
    this.errorToast?.dismiss();
  }

  /** Resolves once every choice made so far has been handled, the saves included. */
  idle(): Promise<void> {
    return this.work;
  }

  setPlayerDbs(players: readonly SimplePlayer[]): void {
    this.dbPlayers = players;
    this.rebuildBases();
    this.updatePlayerDbActive();
    if (this.state() === 'partner-search') this.model.setSources([this.partnerSourceNow()]);
    if (this.state() === 'player-search') this.refreshPlayerSearch();
  }

  /** The field's confirmation. The query is emptied at once, so what is typed next starts a new name. */
  selectOption(selection: FlowSelection): Promise<void> {
    // Nothing highlighted, and no earlier choice still running that could bring new rows: the typed text stays.
    if (!selection.item && this.pending === 0) return Promise.resolve();
    this.model.setQuery('');
    const shownIn = this.generation;
    return this.enqueue(() => {
      // In the state it was pressed in, Enter takes the row highlighted then and nothing else.
      const current = shownIn === this.generation ? selection : this.resolveAgain(selection);
      return current?.item ? this.handleOption(current as Required<FlowSelection>) : Promise.resolve();
    });
  }

  /**
   * A choice confirmed while an earlier one was still being handled was made on rows that have since been
   * replaced: it is meant for the state that follows. A typed text picks the first row it finds there,
   * a bare Enter the row the state highlights.
   */
  private resolveAgain({ query }: FlowSelection): FlowSelection | undefined {
    const rows = buildSearchRows(this.model.sources(), query).filter(isSelectableRow);
    const chosen = (query === '' && rows.find((row) => row.rowId === this.entryRowId)) || rows[0];
    return chosen ? { query, item: chosen.item } : undefined;
  }

  goBack(): Promise<void> {
    this.model.setQuery('');
    return this.enqueue(async () => this.back());
  }

  private enqueue(task: () => Promise<void>): Promise<void> {
    this.pending++;
    const run = this.work.then(task).finally(() => this.pending--);
    this.work = run.catch(() => undefined);
    return run;
  }

  private async handleOption(selection: Required<FlowSelection>): Promise<void> {
    this.clearError();
    try {
      await this.dispatchOption(selection);
    } catch (error) {
      // A half-made choice would stay in the selection and spoil every later one: the desk starts over.
      this.initState();
      throw error;
    }
  }

  private async dispatchOption({ query, item }: Required<FlowSelection>): Promise<void> {
    switch (item.renderer) {
      case 'db-player':
      case 'player-name':
        return this.selectPlayer(item.data as SimplePlayer);
      case 'pre-registration-entry':
        return this.selectPreRegistrationEntry(item.data as Entry);
      case 'pre-registration-no-partner':
        return this.selectPreRegistrationNoPartner();
      case 'command':
        return this.selectCommand(item.id, query);
      case 'discipline':
        return this.selectDiscipline(item as SearchItem<DisciplineData>);
      case 'bucket':
        return this.selectBucket(item.data as BucketData);
      default:
        throw new Error(`Unreachable case: ${JSON.stringify(item.renderer)}`);
    }
  }

  // Subscriptions

  private onTournament(tournament: Tournament | undefined): void {
    if (!tournament) return;
    this.configSignal.set(computeFlowConfig(tournament, this.disciplines, this.reader, this.configSignal()));
  }

  private onDisciplines(disciplines: Discipline[]): void {
    this.disciplines = disciplines;
    const tournament = this.reader.tournamentById(this.deps.tournament.tournamentId());
    if (tournament) this.configSignal.set(computeFlowConfig(tournament, disciplines, this.reader, this.configSignal()));
    if (disciplines.length === 1) this.selectedDiscipline = disciplines[0];
    if (this.playerDbActive || this.playerBase.size > 0) this.playerDbActive = this.config().playerInputPossible;
  }

  private onPreRegistrations(entries: Entry[]): void {
    this.preRegistrationEntries = entries;
    this.rebuildPreRegistrationBase();
    if (this.state() === 'player-search') this.refreshPlayerSearch();
  }

  // Bases and sources

  private rebuildBases(): void {
    this.rebuildPlayerBase();
    this.rebuildPreRegistrationBase();
  }

  private rebuildPlayerBase(): void {
    const tournamentPlayers = this.strategy.tournamentNamedPlayers();
    this.playerBase = buildPlayerBase({ dbPlayers: this.dbPlayers, tournamentPlayers, savedNames: this.savedNames }, this.deps.translate);
  }

  private rebuildPreRegistrationBase(): void {
    if (this.strategy.mode !== 'check-in') return;
    const membersOf = (entry: Entry) =>
      entry.type === 'team' ? this.reader.entriesByIds(entry.players.filter((id): id is EntryId => !!id)) : [];
    this.preRegistrationBase = buildPreRegistrationBase(
      this.preRegistrationEntries, this.strategy.completedPreRegistrationEntryIds(), membersOf, this.deps.translate,
    );
  }

  private updatePlayerDbActive(): void {
    const empty = this.playerBase.size === 0 && this.preRegistrationBase.size === 0;
    this.playerDbActive = empty ? false : this.config().playerInputPossible;
  }

  private playerSearchSources(): SearchSource[] {
    return [this.preRegistrationBase.source, { ...this.playerBase.source, search: (q) => ({ ...this.playerBase.source.search(q), header: this.listHeader() }) }];
  }

  private refreshPlayerSearch(): void {
    this.model.setSources(this.playerSearchSources());
    this.model.panelEnabled.set(this.playerBase.size > 0 || this.preRegistrationBase.size > 0);
  }

  private partnerSourceNow(): SearchSource {
    const excluded = new Set<string>([...this.usedEntryIds, ...this.selectedSignal().map((p) => p._id)]);
    return partnerSource(this.playerBase, excluded, { noPartner: this.strategy.allowsNoPartner, header: this.listHeader() });
  }

  // Entering states

  private enter(target: EntryFlowState, { record = true, trim = true } = {}, work: () => SearchSource[]): void {
    if (record) {
      this.history.push({ state: this.state(), selection: this.stateEntrySelection });
      this.log.debug(this.history.map((h) => h.state).join(' -> '));
    }
    if (trim) {
      const at = this.history.map((h) => h.state).lastIndexOf(target);
      if (at >= 0) this.history = this.history.slice(0, at);
    }
    this.stateSignal.set(target);
    this.generation++;
    this.stateEntrySelection = [...this.selectedSignal()];
    const sources = work();
    // The query was emptied when the choice was confirmed: what it holds now was typed for the next one.
    this.model.setSources(sources);
    this.clearError();
    this.model.selectRowWhere(() => true);
    this.entryRowId = this.model.selectedRowId();
    this.renewTexts();
  }

  initState(): void {
    this.enter('player-search', { record: false }, () => {
      this.updatePlayerDbActive();
      this.history = [];
      this.selectedSignal.set([]);
      this.selectedDiscipline = this.disciplines.length === 1 ? this.disciplines[0] : undefined;
      this.usedEntryIds = new Set();
      this.model.panelEnabled.set(this.playerBase.size > 0 || this.preRegistrationBase.size > 0);
      return this.playerSearchSources();
    });
    this.stateEntrySelection = [];
  }

  toPlayerOptions(options: { record?: boolean } = {}): void {
    this.enter('player-options', options, () => {
      this.model.panelEnabled.set(true);
      return [optionsSource(this.removeLabel())];
    });
  }

  toPartnerSearch(options: { record?: boolean; trim?: boolean } = {}): void {
    this.enter('partner-search', options, () => {
      this.usedEntryIds = new Set(this.strategy.partnerSearchBlacklist(this.config().sdc, this.selectedDiscipline?._id));
      this.model.panelEnabled.set(this.playerDbActive);
      return [this.partnerSourceNow()];
    });
  }

  toDisciplineSelection(options: { record?: boolean } = {}): void {
    const from = this.state();
    const { sdc } = this.config();
    this.enter('select-discipline', options, () => {
      this.selectedDiscipline = undefined;
      if (!sdc && (from === 'partner-search' || from === 'select-bucket')) this.selectedSignal.update((s) => s.slice(0, 1));
      if (sdc && this.strategy.mode === 'check-in') {
        const first = this.checkedIn.find((a) => a.players.length > 0) ?? this.checkedIn[0];
        if (first) this.selectedSignal.set([...first.players]);
      }
      this.model.panelEnabled.set(true);
      return this.disciplineSources();
    });
    this.highlightDiscipline({ recorded: options.record !== false });
  }

  toBucketSelection(index: number, options: { record?: boolean } = {}): void {
    this.enter('select-bucket', options, () => {
      this.bucketIndex = index;
      this.model.panelEnabled.set(true);
      const category = bucketCategories(this.selectedDiscipline, this.reader)[index];
      return category ? [bucketSource(category, this.deps.translate)] : [];
    });
  }

  private disciplineSources(): SearchSource[] {
    const t = this.deps.translate;
    const checkIn = this.strategy.mode === 'check-in';
    const openItems = this.open.map((a) => disciplineItem(a, this.namesOf(a.players), { openList: true }));
    const checkedItems = checkIn ? this.checkedIn.map((a) => disciplineItem(a, this.namesOf(a.players), { openList: false })) : [];
    if (this.config().sdc) {
      const items = [...openItems, ...checkedItems].sort((a, b) => a.data!.order - b.data!.order);
      return [
        listSource('sdc-disciplines', items, t('CHECK_IN-SEARCH_FIELD_LIST_HEADER-change-discipline')),
        commandSource('remove-from-tournament', 'delete', t('CHECK_IN-COMMAND-ENTRY_REMOVE_FROM_TOURNAMENT')),
      ];
    }
    return [
      listSource('open-disciplines', openItems, t('CHECK_IN-SEARCH_FIELD_LIST_HEADER-open-discipline')),
      listSource('checked-in-disciplines', checkedItems, t('CHECK_IN-SEARCH_FIELD_LIST_HEADER-checked-in-discipline')),
      commandSource('save-assignments', 'how_to_reg', t('CHECK_IN-COMMAND-SAVE_ASSIGNMENTS')),
    ];
  }

  private highlightDiscipline({ recorded }: { recorded: boolean }): void {
    const isMarked = (row: { item: SearchItem }) => row.item.renderer === 'discipline' && !!(row.item.data as DisciplineData).selected;
    const anyMarked = this.model.rows().some((row) => row.kind === 'item' && isMarked(row));
    if (this.config().sdc) {
      if (anyMarked) this.model.selectRowWhere(isMarked);
    } else if (!recorded || anyMarked) this.model.selectLastItemRow();
    this.entryRowId = this.model.selectedRowId();
  }

  // Choices

  requiredPlayersForTeam(discipline: SelectedDiscipline | undefined = this.selectedDiscipline): number {
    if (!discipline) return this.config().playersPerTeam;
    return requiredPlayers(discipline, this.reader);
  }

  private computeAssignments(): void {
    const lists = initDisciplineAssignments(this.selectedSignal(), {
      disciplines: this.disciplines, strategy: this.strategy, reader: this.reader,
    });
    this.open = lists.open;
    this.checkedIn = lists.checkedIn;
  }

  async selectPlayer(player: SimplePlayer): Promise<void> {
    const from = this.state();
    this.selectedSignal.update((s) => [...s, player]);
    if (from === 'player-search') this.computeAssignments();
    const registrations = this.strategy.registrationsForDuplicateCheck(player._id);
    const { sdc, playersPerTeam, multiDiscipline, globalEntryType } = this.config();
    if (sdc) {
      if (registrations.length > 0) return this.sdcExisting();
      if (this.selectedSignal().length >= playersPerTeam) return this.afterEntrySelected({ enterStepForced: true });
    } else if (multiDiscipline && !this.selectedDiscipline) {
      return this.toDisciplineSelection();
    }
    if (registrations.some((r) => r.disciplineId === this.selectedDiscipline?._id)) {
      if (this.selectedSignal().length > 1 || !this.playerDbActive) {
        this.selectedSignal.update((s) => s.slice(0, -1));
        return this.raiseError('CHECK_IN-ERROR-PLAYER_NAME_ALREADY_IN_TOURNAMENT');
      }
      return this.toPlayerOptions();
    }
    const entryType = this.selectedDiscipline?.entryType ?? globalEntryType;
    const searching = from === 'player-search' || from === 'partner-search';
    if (searching && entryType === 'byp' && this.selectedSignal().length < this.requiredPlayersForTeam()) {
      return this.toPartnerSearch({ trim: from !== 'partner-search' });
    }
    if (this.usedEntryIds.has(player._id)) return this.toPlayerOptions();
    return this.afterEntrySelected({ add: true });
  }

  private async sdcExisting(): Promise<void> {
    const existing = this.strategy.existingRegistrationPlayers(this.open, this.checkedIn, this.selectedDiscipline?._id);
    const multi = this.config().multiDiscipline;
    if (this.strategy.mode === 'check-in' && multi) return this.afterEntrySelected({ enterStepForced: true });
    if (existing?.length) this.selectedSignal.set([...existing]);
    if (multi) this.toDisciplineSelection();
    else this.toPlayerOptions();
  }

  async afterEntrySelected({ enterStepForced = false, add = false } = {}): Promise<void> {
    const discipline = this.selectedDiscipline;
    if (!discipline) return this.toDisciplineSelection();
    if (add) this.addEntry(discipline, this.selectedSignal());
    if (bucketCategories(discipline, this.reader).length > 0) {
      this.selectedBuckets = [];
      return this.toBucketSelection(0);
    }
    if (this.config().multiDiscipline) return this.toDisciplineSelection({ record: false });
    if (enterStepForced) return this.toDisciplineSelection();
    await this.saveAssignments();
    this.initState();
  }

  private openAssignmentOf(discipline: SelectedDiscipline): DisciplineAssignment | undefined {
    return this.open.find((a) => a.discipline._id === discipline._id);
  }

  addEntry(discipline: SelectedDiscipline, players: readonly SimplePlayer[]): boolean {
    const assignment = this.openAssignmentOf(discipline);
    if (!assignment) {
      this.raiseError('PEL_CORE-ERROR-LATE_CHECK_IN_NOT_POSSIBLE');
      return false;
    }
    const n = this.requiredPlayersForTeam(discipline);
    if (players.length < n) {
      this.raiseError('CHECK_IN-ERROR-TEAM_INCOMPLETE', { total: n });
      return false;
    }
    assignment.players = players.slice(0, n);
    assignment.incomplete = assignment.players.some((p) => p._id === NO_PARTNER_ID);
    return true;
  }

  addNoPartnerEntry(discipline: SelectedDiscipline, players: readonly SimplePlayer[]): void {
    const assignment = this.openAssignmentOf(discipline);
    if (!assignment) return this.raiseError('PEL_CORE-ERROR-LATE_CHECK_IN_NOT_POSSIBLE');
    const n = this.requiredPlayersForTeam(discipline);
    const fill = Math.max(n - players.length, 1);
    assignment.players = [...players, ...Array.from({ length: fill }, () => SimplePlayer.fromNoPartner())];
    assignment.incomplete = true;
  }

  async selectPreRegistrationEntry(entry: Entry): Promise<void> {
    const multi = this.config().multiDiscipline;
    const members = entry.type === 'team' ? this.reader.entriesByIds(entry.players.filter((id): id is EntryId => !!id)) : [];
    const withPlaceholder = entry.type === 'team' && entry.players.includes(NO_PARTNER_ID);
    if (withPlaceholder || (entry.type === 'team' && multi)) {
      this.selectedSignal.set(
        members.filter((m) => m.type === 'player' || m.type === 'player_name').map((m) => entryToSimplePlayer(m, { allowNoPartner: false })),
      );
      this.computeAssignments();
      return multi ? this.toDisciplineSelection() : this.toPartnerSearch();
    }
    if (entry.type === 'player' && multi) {
      this.selectedSignal.set([entryToSimplePlayer(entry, { allowNoPartner: false })]);
      this.computeAssignments();
      return this.toDisciplineSelection();
    }
    const discipline = this.selectedDiscipline && this.reader.disciplineById(this.selectedDiscipline._id);
    if (discipline) await this.strategy.completePreRegistration(discipline, entry);
    this.initState();
  }

  async selectPreRegistrationNoPartner(): Promise<void> {
    if (this.config().sdc) {
      const fill = Math.max(this.config().playersPerTeam - this.selectedSignal().length, 1);
      this.selectedSignal.update((s) => [...s, ...Array.from({ length: fill }, () => SimplePlayer.fromNoPartner())]);
      return this.toDisciplineSelection();
    }
    if (this.selectedDiscipline) this.addNoPartnerEntry(this.selectedDiscipline, this.selectedSignal());
    return this.afterEntrySelected();
  }

  async selectCommand(id: string, query: string): Promise<void> {
    switch (id) {
      case 'remove':
        return this.selectRemoveCommand();
      case 'no-database':
        return this.selectPlayer(PlayerNameItem.fromNameString(query.trim()).data as SimplePlayer);
      case 'save-assignments':
        await this.saveAssignments();
        return this.initState();
      case 'remove-from-tournament':
        return this.selectRemoveFromTournament();
      default:
        throw new Error(`Unreachable case: ${JSON.stringify(id)}`);
    }
  }

  async selectRemoveCommand(): Promise<void> {
    const id = this.selectedDiscipline?._id;
    const assignment = this.open.find((a) => a.discipline._id === id) ?? this.checkedIn.find((a) => a.discipline._id === id);
    if (!assignment) throw new Error('No assignments found');
    assignment.players = [];
    if (this.disciplines.length === 1) await this.saveAssignments();
    return this.back();
  }

  async selectRemoveFromTournament(): Promise<void> {
    const all = [...this.open, ...this.checkedIn];
    if (all.length > 0) {
      for (const a of all) a.players = [];
      await this.saveAssignments();
    }
    return this.back();
  }

  async selectDiscipline(item: SearchItem<DisciplineData>): Promise<void> {
    if (item.disabled) return;
    const data = item.data!;
    this.selectedDiscipline = data;
    const hasBuckets = bucketCategories(data, this.reader).length > 0;
    if (this.config().sdc) {
      for (const a of [...this.checkedIn, ...this.open]) a.players = a.discipline._id === data._id ? [...this.selectedSignal()] : [];
      if (hasBuckets) {
        this.selectedBuckets = [];
        return this.toBucketSelection(0);
      }
      await this.saveAssignments();
      return this.initState();
    }
    if (data.selected) return this.toPlayerOptions();
    if (data.entryType === 'byp' && this.selectedSignal().length < this.requiredPlayersForTeam(data)) return this.toPartnerSearch();
    this.addEntry(data, this.selectedSignal());
    if (hasBuckets) {
      this.selectedBuckets = [];
      return this.toBucketSelection(0);
    }
    this.toDisciplineSelection({ record: false });
  }

  async selectBucket(bucket: BucketData): Promise<void> {
    this.selectedBuckets.push({ categoryId: bucket.categoryId, bucketId: bucket.bucketId });
    const categories = bucketCategories(this.selectedDiscipline, this.reader);
    if (this.bucketIndex + 1 < categories.length) return this.toBucketSelection(this.bucketIndex + 1);
    const id = this.selectedDiscipline?._id;
    const assignment = this.open.find((a) => a.discipline._id === id) ?? this.checkedIn.find((a) => a.discipline._id === id);
    if (assignment) assignment.bucketAssignments = [...this.selectedBuckets];
    if (this.config().sdc || this.disciplines.length === 1) {
      await this.saveAssignments();
      return this.initState();
    }
    this.toDisciplineSelection({ record: false });
  }

  async saveAssignments(): Promise<void> {
    await this.strategy.persistAssignments({
        open: this.open,
        checkedIn: this.checkedIn,
        selectedPlayers: this.selectedSignal(),
        playersPerTeam: this.config().playersPerTeam,
        playerDbActive: this.playerDbActive,
        onNameEntrySaved: (player) => {
          if (!this.savedNames.some((p) => p._id === player._id)) this.savedNames.push(player);
          this.rebuildPlayerBase();
        },
        raiseError: (key, params) => this.raiseError(key, params),
    });
    this.open = [];
    this.checkedIn = [];
    this.rebuildPreRegistrationBase();
  }

  // Going back

  private back(): void {
    this.clearError();
    const record = this.history.pop();
    if (!record) return this.initState();
    this.log.debug('goBack', record.state);
    this.selectedSignal.set([...record.selection]);
    const again = { record: false };
    switch (record.state) {
      case 'player-search':
        return this.initState();
      case 'player-options':
        return this.toPlayerOptions(again);
      case 'partner-search':
        return this.toPartnerSearch(again);
      case 'select-discipline':
        return this.toDisciplineSelection(again);
      case 'select-bucket':
        return this.toBucketSelection(this.bucketIndex - 1, again);
    }
  }

  // Texts

  private raiseError(key: string, params: Record<string, unknown> = {}): void {
    this.model.raiseError(this.deps.translate(key, params));
    this.errorToast?.dismiss();
    this.errorToast = this.deps.errToast(key, params);
  }

  /** The error is over (the next choice, a step back): its toast goes with it. */
  private clearError(): void {
    this.model.clearError();
    this.errorToast?.dismiss();
    this.errorToast = undefined;
  }

  /** What the field's texts are made from, as this moment's state has it. */
  private textState(): FlowTextState {
    return {
      state: this.state(),
      config: this.config(),
      selection: this.selectedSignal(),
      discipline: this.selectedDiscipline,
      requiredPlayers: this.requiredPlayersForTeam(),
      historyLength: this.history.length,
    };
  }

  private namesOf(players: readonly SimplePlayer[]): string {
    return namesOf(players, this.deps.translate);
  }

  private removeLabel(): string {
    return removeLabel(this.textState(), this.deps.translate);
  }

  private listHeader(): string {
    return listHeader(this.textState(), this.deps.translate);
  }

  private renewTexts(): void {
    renewFieldTexts(this.model, this.textState(), this.deps.translate);
  }
}
