import { SOURCE_TAGS } from '../../players/widgets/player-labels';

export interface FederationBadge {
  text: string;
  className: string;
  /** The national licence behind "GNVB - <licence>", shown as the badge's tooltip. */
  licence?: string;
}

const GNVB = 'playerdb-table_soccer-gnvb';

/** The badge of a federation record's database; none for the local database or an unknown one. */
export function federationBadge(record: { source?: string; nationalLicence?: string } | undefined): FederationBadge | undefined {
  const source = record?.source;
  if (!source?.startsWith('playerdb-')) return undefined;
  const known = SOURCE_TAGS[source];
  if (!known) return undefined;
  const licence = source === GNVB ? record?.nationalLicence || undefined : undefined;
  return licence ? { ...known, text: `${known.text} - ${licence}`, licence } : { ...known };
}
