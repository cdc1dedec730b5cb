import type { LocalDBPlayer, PlayerRef } from '../records/local-db-player';
import type { Tag } from '../tags/tag';

/** The player form's control values. */
export interface PlayerFormValues {
  firstName: string;
  lastName: string;
  nickName: string;
  chineseName: string;
  rating: number;
  member: boolean;
  memberId: string;
  comment: string;
}

const TEXT_FIELDS = ['firstName', 'lastName', 'nickName', 'chineseName', 'comment', 'memberId'] as const;

export function formValuesOf(player: LocalDBPlayer | undefined): PlayerFormValues {
  return {
    firstName: player?.firstName ?? '',
    lastName: player?.lastName ?? '',
    nickName: player?.nickName ?? '',
    chineseName: player?.chineseName ?? '',
    rating: player?.rating ?? 0,
    member: player?.member === true,
    memberId: player?.memberId ?? '',
    comment: player?.comment ?? '',
  };
}

/**
 * The whole record the form hands over: the player with the form's values, where an empty text,
 * a rating of 0 and an unticked member box leave the field out, so that saving removes it.
 */
export function playerFromForm(player: LocalDBPlayer, values: PlayerFormValues, { tags, refs }: { tags: Tag[]; refs: PlayerRef[] }): LocalDBPlayer {
  const record: Record<string, unknown> = { ...player, tags: [...tags], refs: [...refs] };
  for (const field of TEXT_FIELDS) {
    const value = values[field].trim();
    if (value) record[field] = value;
    else delete record[field];
  }
  if (values.rating > 0) record['rating'] = values.rating;
  else delete record['rating'];
  if (values.member) record['member'] = true;
  else delete record['member'];
  return record as unknown as LocalDBPlayer;
}
