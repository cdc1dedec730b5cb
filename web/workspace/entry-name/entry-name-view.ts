import type { Entry, EntryId, EntryRelation } from '../../store/records/entities';
import type { FullEntry } from '../../store/entry-names/entry-name-service';

export const NO_PARTNER_ID = '<pel-no-partner>';
const MISSING_NAME = '??';

/** One clickable name with its decorations. */
export interface NameView {
  text: string;
  paused: boolean;
  unpaid: boolean;
  muted: boolean;
  struck: boolean;
  color?: string;
  glow: boolean;
}

/** What one entry of a side shows. */
export interface EntryView {
  entry: FullEntry;
  icon?: 'highlight_off' | 'pause_circle';
  names: NameView[];
  team: boolean;
  separatorColor?: string;
  separatorGlow: boolean;
}

/** The entries whose assignment in one of the disciplines is deactivated. */
export function deactivatedIds(assignments: readonly EntryRelation[], disciplineIds: readonly string[]): Set<EntryId> {
  if (!disciplineIds.length) return new Set();
  return new Set(
    assignments.filter((a) => a.deactivated && disciplineIds.includes(a.disciplineId)).map((a) => a.entryId),
  );
}

/** The names of the entries with pause, deactivation, unpaid and mark decorations. */
export function entryViews(
  entries: readonly (FullEntry | undefined)[],
  deactivated: ReadonlySet<EntryId>,
  unpaid: (playerId: EntryId) => boolean = () => false,
): EntryView[] {
  return entries.filter((e): e is FullEntry => !!e).map((entry) => {
    const data = entry.data;
    const off = deactivated.has(data._id);
    const icon = off ? 'highlight_off' : data.paused ? 'pause_circle' : undefined;
    if (entry.players) {
      return {
        entry, icon, team: true,
        separatorColor: data.color, separatorGlow: !!data.colorGlow,
        names: entry.players.map((member, i) => memberView(member, entry.names[i] ?? MISSING_NAME, data, off, unpaid)),
      };
    }
    const color = data.color;
    return {
      entry, icon, team: false, separatorGlow: false,
      names: [{
        text: entry.names[0] || MISSING_NAME,
        paused: false,
        unpaid: unpaid(data._id),
        muted: !color && (off || !!data.paused || data._id === NO_PARTNER_ID),
        struck: off,
        color,
        glow: !!data.colorGlow,
      }],
    };
  });
}

function memberView(member: Entry, text: string, team: Entry, teamOff: boolean, unpaid: (id: EntryId) => boolean): NameView {
  const color = team.color ?? member.color;
  return {
    text,
    paused: !!member.paused,
    unpaid: unpaid(member._id),
    muted: !color && (!!member.paused || teamOff || member._id === NO_PARTNER_ID),
    struck: teamOff,
    color,
    glow: team.color ? !!team.colorGlow : !!member.colorGlow,
  };
}
