import type { Tag } from '../tags/tag';
import type { PlayerChanges } from '../local-db/local-player-db.service';

/** The values of the player form as the user left them. */
export interface PlayerFormValue {
  firstName: string;
  lastName: string;
  nickName: string;
  rating: number;
  member: boolean;
  memberId: string;
  comment: string;
  tags: Tag[];
}

const text = (value: string) => value.trim() || undefined;

/**
 * The form's values as changes of the whole record: an emptied text, a rating of 0 and an unticked
 * member box are given as `undefined`, so that saving removes them from the stored record.
 */
export function playerFormChanges(value: PlayerFormValue): PlayerChanges {
  return {
    firstName: text(value.firstName),
    lastName: text(value.lastName),
    nickName: text(value.nickName),
    rating: value.rating > 0 ? value.rating : undefined,
    member: value.member ? true : undefined,
    memberId: text(value.memberId),
    comment: text(value.comment),
    tags: [...value.tags],
  };
}
