import { NO_PARTNER_ID, SimplePlayer } from '../../kit/search/simple-player';
import { teamId } from '../../modes/core';
import type { DisciplineEntryType, Entry, EntryId } from '../../store/records/entities';

export const NO_PARTNER_TEXT = 'COMMON-PRE_REGISTRATION_NO_PARTNER';

/** A member of a team that no longer exists: shown, but with no name to keep. */
export function deletedMember(id: EntryId | null): SimplePlayer {
  return { _id: id ?? '', firstName: '', lastName: '', categories: [], type: 'player_name' };
}

/** The entry as the player fields show and report it. */
export function simplePlayerOf(entry: Entry): SimplePlayer {
  switch (entry.type) {
    case 'player':
      return {
        _id: entry._id,
        firstName: entry.firstName,
        lastName: entry.lastName,
        categories: [...entry.categories],
        type: 'player',
        source: entry.reference[0]?.database,
      };
    case 'player_name':
    case 'team_name':
      return { _id: entry._id, firstName: entry.name, lastName: '', categories: [], type: entry.type };
    case 'pre-registration-no-partner':
      return SimplePlayer.fromNoPartner();
    case 'team':
      throw new Error('Entry is not a player');
  }
}

const fullName = (player: SimplePlayer) => `${player.firstName} ${player.lastName}`.trim();

/** The text of a field: the no-partner key (translated by the field), else the player's name. */
export function fieldText(player: SimplePlayer): string {
  return player.type === 'pre-registration-no-partner' ? NO_PARTNER_TEXT : fullName(player);
}

export interface FieldCheck {
  selected: readonly SimplePlayer[];
  starting: readonly SimplePlayer[];
  disciplineIds: readonly string[];
  /** The ids of everyone who plays in one of the disciplines, deactivated entries included. */
  playingIds: ReadonlySet<EntryId>;
}

/** One error key per field, undefined where the field is fine; the first rule that applies wins. */
export function fieldErrors({ selected, starting, disciplineIds, playingIds }: FieldCheck): (string | undefined)[] {
  const startingIds = new Set(starting.map((player) => player._id));
  return selected.map((player, index) => {
    if (disciplineIds.length === 0) return 'CHECK_IN-ERROR-NO_DISCIPLINE_SELECTED';
    if (player.type !== 'pre-registration-no-partner' && fullName(player) === '') return 'CHECK_IN-ERROR-EMPTY_NAME';
    if (selected.some((other, at) => at !== index && other._id === player._id)) return 'CHECK_IN-ERROR-SAME_PLAYER_AS_PARTNER';
    if (!startingIds.has(player._id) && playingIds.has(player._id)) return 'CHECK_IN-ERROR-PLAYER_ALREADY_IN_DISCIPLINE';
    return undefined;
  });
}

/** The tournament entry of a chosen player in a discipline of the given entry type. */
export function toEntry(player: SimplePlayer, entryType: DisciplineEntryType): Entry {
  const reference = player.source ? [{ _id: player._id, database: player.source }] : [];
  if (player.type === 'pre-registration-no-partner') return { _id: NO_PARTNER_ID, type: 'pre-registration-no-partner' };
  if (entryType === 'team_name') return { _id: player._id, type: 'team_name', name: fullName(player), reference };
  if (player.type === 'player') {
    return { _id: player._id, type: 'player', firstName: player.firstName, lastName: player.lastName, categories: [...player.categories], reference };
  }
  return { _id: player._id, type: 'player_name', name: fullName(player) };
}

/** The entries that replace a pre-registration: the players, then their team when there are several. */
export function preRegistrationEntries(selected: readonly SimplePlayer[], entryType: DisciplineEntryType): Entry[] {
  const players = selected.map((player) => toEntry(player, entryType));
  if (players.length < 2) return players;
  const ids = players.map((player) => player._id);
  return [...players, { _id: teamId(ids), type: 'team', players: ids }];
}

export interface Replacement {
  oldId: EntryId;
  entry: Entry;
}

/**
 * The replacements of a checked-in entry: the one player, or each changed member followed by the
 * team of the chosen members; nothing when nobody changed.
 */
export function checkedInReplacements(
  entryId: EntryId,
  starting: readonly SimplePlayer[],
  selected: readonly SimplePlayer[],
  entryType: DisciplineEntryType,
): Replacement[] {
  if (selected.length === 1) {
    const player = selected[0]!;
    return player._id === entryId ? [] : [{ oldId: entryId, entry: toEntry(player, entryType) }];
  }
  const members = selected.flatMap((player, index) =>
    player._id === starting[index]?._id ? [] : [{ oldId: starting[index]!._id, entry: toEntry(player, entryType) }],
  );
  if (members.length === 0) return [];
  const ids = selected.map((player) => player._id);
  return [...members, { oldId: entryId, entry: { _id: teamId(ids), type: 'team', players: ids } }];
}
