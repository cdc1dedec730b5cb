import { ChangeDetectionStrategy, Component, ElementRef, inject, signal, viewChild } from '@angular/core';
import { MatDialog, MatDialogRef } from '@angular/material/dialog';
import { TranslatePipe } from '@ngx-translate/core';
import { firstValueFrom } from 'rxjs';

import { ButtonComponent } from '../../kit/buttons/button.component';
import { IconButtonComponent } from '../../kit/buttons/icon-button.component';
import { IconComponent } from '../../kit/buttons/icon.component';
import { ConfirmationDialogComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent, type ConfirmationDialogData } from '../../kit/dialogs';
import { DateService } from '../../shell/i18n';
import { Logger } from '../../shell/logging';
import { USER_SETTINGS_SERVICE } from '../../sync/user-documents/provide-user-documents';
import { EditPlayerFormComponent } from '../form/edit-player-form.component';
import { LOCAL_PLAYER_DB, PLAYER_DB_LOADER_SERVICE, UNKNOWN_PLAYER_SERVICE } from '../player-db-tokens';
import type { DBPlayer } from '../records/db-player';
import { LocalDBPlayer } from '../records/local-db-player';
import { DbPlayerTagsComponent } from '../widgets/db-player-tags.component';
import { isDatabaseUnknownPlayer, type UnknownPlayer, type UnknownPlayersList } from './unknown-player';

/** The page hands its loaded lists over; the dialog reads them again itself. */
export interface ReviewDialogData {
  unknownPlayers: UnknownPlayersList[];
}

/** An unknown player as the review shows it, with its federation record where one was found. */
export type ReviewedPlayer = UnknownPlayer & { extPlayer?: DBPlayer };
type ReviewedList = Omit<UnknownPlayersList, 'players'> & { players: ReviewedPlayer[] };

interface ReviewMeta {
  tournamentId: string;
  unknownPlayerId: string;
  tournamentName: string;
  tournamentDate: string;
  disciplineShortName: string;
  disciplineName: string;
  groupName: string;
  place: number;
}

/** The players of finished tournaments who are not in the local database, to add or discard. */
@Component({
  selector: 'app-review-unknown-players-dialog',
  changeDetection: ChangeDetectionStrategy.OnPush,
  imports: [
    ButtonComponent, DbPlayerTagsComponent, DialogActionsComponent, DialogComponent, DialogContentComponent, DialogHeaderComponent,
    EditPlayerFormComponent, IconButtonComponent, IconComponent, TranslatePipe,
  ],
  styleUrl: './review-unknown-players-dialog.component.scss',
  templateUrl: './review-unknown-players-dialog.component.html',
})
export class ReviewUnknownPlayersDialogComponent {
  protected readonly dialogRef = inject(MatDialogRef<ReviewUnknownPlayersDialogComponent>);
  protected readonly settings = inject(USER_SETTINGS_SERVICE).localPlayerDBSettings;
  private readonly log = Logger.get('ReviewUnknownPlayersDialogComponent');
  private readonly unknownPlayers = inject(UNKNOWN_PLAYER_SERVICE);
  private readonly local = inject(LOCAL_PLAYER_DB);
  private readonly loader = inject(PLAYER_DB_LOADER_SERVICE);
  private readonly dialog = inject(MatDialog);
  private readonly dates = inject(DateService);

  protected readonly reviewData = signal<ReviewedList[] | undefined>(undefined);
  protected readonly opened = signal<ReadonlySet<string>>(new Set());
  protected readonly view = signal<'list' | 'review'>('list');
  protected readonly reviewPlayer = signal<LocalDBPlayer | undefined>(undefined);
  protected readonly reviewMeta = signal<ReviewMeta | undefined>(undefined);
  private scrollTop = 0;
  private readonly content = viewChild<ElementRef<HTMLElement>>('content');
  private readonly form = viewChild<EditPlayerFormComponent>('form');

  constructor() {
    void this.load();
  }

  protected nameOf(player: ReviewedPlayer): string {
    return isDatabaseUnknownPlayer(player) ? `${player.firstName} ${player.lastName}` : player.name;
  }

  protected dateOf(list: ReviewedList): string {
    return list.tournamentDate ? this.dates.formatDate('PP', list.tournamentDate) : '';
  }

  protected toggle(list: ReviewedList): void {
    this.log.info('toggle');
    this.opened.update((open) => {
      const next = new Set(open);
      if (!next.delete(list._id)) next.add(list._id);
      return next;
    });
  }

  protected async deleteTournament(list: ReviewedList, event: Event): Promise<void> {
    event.stopPropagation();
    this.log.info('deleteTournament');
    const count = list.players.length;
    const confirmed = await this.confirm({
      headline: 'PLAYER_DB-DELETE_TOURNAMENT_TITLE',
      headlineParams: { count },
      message: 'PLAYER_DB-DELETE_TOURNAMENT_MESSAGE',
      messageParams: { count },
      mainButtonLabel: 'PLAYER_DB-DELETE_TOURNAMENT_MAIN_BUTTON_LABEL',
    });
    if (!confirmed) return;
    await this.guard(async () => {
      await this.unknownPlayers.deleteTournament(list._id);
      this.reviewData.update((lists) => lists?.filter((present) => present._id !== list._id));
    });
  }

  protected async addAll(list: ReviewedList, event: Event): Promise<void> {
    event.stopPropagation();
    this.log.info('addAll');
    if (!this.inView(list._id)) return;
    const count = list.players.length;
    const confirmed = await this.confirm({
      headline: 'PLAYER_DB-ADD_ALL_FROM_TOURNAMENT_TITLE',
      headlineParams: { count },
      message: 'PLAYER_DB-ADD_ALL_FROM_TOURNAMENT_MESSAGE',
      messageParams: { count },
      mainButtonLabel: 'PLAYER_DB-ADD_ALL_FROM_TOURNAMENT_MAIN_BUTTON_LABEL',
    });
    if (!confirmed) return;
    // A player of two disciplines is listed twice under one id; adding the first row removes both.
    for (const player of [...list.players]) if (this.isListed(list._id, player._id)) await this.add(list, player);
  }

  protected async deletePlayer(list: ReviewedList, player: ReviewedPlayer): Promise<void> {
    this.log.info('deletePlayer');
    await this.guard(async () => {
      await this.unknownPlayers.deletePlayer(list._id, player._id);
      this.dropFromView(list._id, player._id);
    });
  }

  protected async review(list: ReviewedList, player: ReviewedPlayer): Promise<void> {
    this.log.info('review');
    if (!this.inView(list._id)) return;
    this.scrollTop = this.content()?.nativeElement.scrollTop ?? 0;
    this.reviewPlayer.set(this.toLocalPlayer(await this.local.generatePlayerId(), player));
    this.reviewMeta.set({
      tournamentId: list._id,
      unknownPlayerId: player._id,
      tournamentName: list.tournamentName,
      tournamentDate: this.dateOf(list),
      disciplineShortName: player.disciplineShortName,
      disciplineName: player.disciplineName,
      groupName: player.lastStageName,
      // A player without a place (-1) reads as none.
      place: Math.max(player.lastStageResult, 0),
    });
    this.view.set('review');
    setTimeout(() => this.content()?.nativeElement.scrollTo({ top: 0 }));
  }

  protected async add(list: ReviewedList, player: ReviewedPlayer): Promise<void> {
    this.log.info('add');
    if (!this.inView(list._id)) return;
    await this.savePlayer(this.toLocalPlayer(await this.local.generatePlayerId(), player), player._id);
  }

  protected back(): void {
    this.view.set('list');
    setTimeout(() => this.content()?.nativeElement.scrollTo({ top: this.scrollTop }));
  }

  protected save(): void {
    this.form()?.save();
  }

  protected onPlayerSaved(player: LocalDBPlayer): Promise<void> {
    return this.savePlayer(player, this.reviewMeta()!.unknownPlayerId);
  }

  /**
   * Adds the player once and removes it from its stored lists. While a list keeps it (its removal
   * failed), a later add or the next review must not make it again: a player linked to its federation
   * record is found by that link; any other is taken back, or, when that fails too, remembered.
   */
  private async savePlayer(player: LocalDBPlayer, unknownPlayerId: string): Promise<void> {
    if (this.view() === 'review') this.back();
    let saved: LocalDBPlayer;
    try {
      saved = this.madeBefore(unknownPlayerId) ?? (await this.local.addPlayerIfNew(player));
    } catch (error) {
      // A failed add has shown the save-error dialog; the player stays listed.
      this.log.error('Error adding player', error);
      return;
    }
    const lists = (this.reviewData() ?? []).filter((list) => list.players.some((present) => present._id === unknownPlayerId));
    try {
      for (const list of lists) {
        await this.unknownPlayers.deletePlayer(list._id, unknownPlayerId);
        this.dropFromView(list._id, unknownPlayerId);
      }
      this.unknownPlayers.forgetMade(unknownPlayerId);
    } catch (error) {
      this.log.error('Error updating unknown players', error);
      if (saved !== player || saved.refs.length > 0) return;
      try {
        await this.local.deletePlayer(saved._id);
      } catch (undone) {
        this.log.error('Error removing added player', undone);
        this.unknownPlayers.rememberMade(unknownPlayerId, saved._id);
      }
    }
  }

  private madeBefore(unknownPlayerId: string): LocalDBPlayer | undefined {
    const id = this.unknownPlayers.madeFrom(unknownPlayerId);
    return id === undefined ? undefined : this.local.getPlayer(id);
  }

  private toLocalPlayer(id: string, player: ReviewedPlayer): LocalDBPlayer {
    return player.extPlayer ? LocalDBPlayer.fromDBPlayer(id, player.extPlayer) : LocalDBPlayer.fromUnknownPlayer(id, player);
  }

  private async load(): Promise<void> {
    try {
      const shown = await this.unknownPlayers.openReview({ isLinked: (ref) => !!this.local.getPlayerByRef(ref), hasPlayer: (id) => !!this.local.getPlayer(id) });
      const lists = shown
        .map((list) => ({ ...list, players: list.players.flatMap((player) => this.withRecord(player)) }))
        .filter((list) => list.players.length > 0);
      this.reviewData.set(lists);
      if (lists.length === 1) this.opened.set(new Set([lists[0]!._id]));
    } catch (error) {
      this.log.error('Error getting unknown players', error);
      this.reviewData.set([]);
    }
  }

  private withRecord(player: UnknownPlayer): ReviewedPlayer[] {
    if (!isDatabaseUnknownPlayer(player)) return [player];
    try {
      return [{ ...player, extPlayer: this.loader.getExternalPlayer(player._id, player.source) }];
    } catch (error) {
      this.log.error('Error getting external player', error);
      return [];
    }
  }

  private inView(listId: string): boolean {
    if (this.reviewData()?.some((list) => list._id === listId)) return true;
    this.log.error('Tournament not found');
    return false;
  }

  private isListed(listId: string, playerId: string): boolean {
    return !!this.reviewData()?.some((list) => list._id === listId && list.players.some((player) => player._id === playerId));
  }

  private dropFromView(listId: string, playerId: string): void {
    this.reviewData.update((lists) =>
      lists
        ?.map((list) => (list._id === listId ? { ...list, players: list.players.filter((player) => player._id !== playerId) } : list))
        .filter((list) => list.players.length > 0),
    );
  }

  private async confirm(data: ConfirmationDialogData): Promise<boolean> {
    const ref = this.dialog.open(ConfirmationDialogComponent, { data, panelClass: 'pel', backdropClass: 'pel' });
    return (await firstValueFrom(ref.afterClosed())) === true;
  }

  private async guard(action: () => Promise<void>): Promise<void> {
    try {
      await action();
    } catch (error) {
      this.log.error('Error updating unknown players', error);
    }
  }
}
