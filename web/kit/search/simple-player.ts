import { generateId } from '../../store/records/ids';
import { hashString } from '../../store/records/object-hash';

export type SimplePlayerType = 'player' | 'player_name' | 'team_name' | 'pre-registration-no-partner';

/** A player of any player database in the form the searches use. */
export interface SimplePlayer {
  _id: string;
  firstName: string;
  lastName: string;
  nickName?: string;
  categories: string[];
  type: SimplePlayerType;
  /** The player database the record came from. */
  source?: string;
}

export const NO_PARTNER_ID = '<pel-no-partner>';
const DELETED_NAME = '<deleted>';

/** The id of a name typed by hand: equal names, whatever their case or surrounding blanks, share it. */
export function nameId(text: string): string {
  return hashString(text.trim().toLowerCase());
}

export const SimplePlayer = {
  /** A name-only player for a text that matched no database record. */
  fromString(text: string): SimplePlayer {
    return { _id: nameId(text), firstName: text, lastName: '', categories: [], type: 'player_name' };
  },
  fromNoPartner(): SimplePlayer {
    return { _id: NO_PARTNER_ID, firstName: '', lastName: '', categories: [], type: 'pre-registration-no-partner' };
  },
  /** Stands in for a player whose record was deleted. */
  fromNull(): SimplePlayer {
    return { _id: generateId(), firstName: DELETED_NAME, lastName: DELETED_NAME, categories: [], type: 'player_name' };
  },
  /** A name-only player; without an id, equal names (as given, blanks included) share one. */
  fromFromName(id: string | null | undefined, firstName: string, lastName: string): SimplePlayer {
    return { _id: id || hashString(`${firstName} ${lastName}`), firstName, lastName, categories: [], type: 'player_name' };
  },
} as const;
