import type { Entry } from '../../store/records/entities';
import type { FullEntry } from '../../store/entry-names/entry-name-service';

/** One name of the display form with its colour classes. */
export interface EntryNamePart {
  text: string;
  classes: string;
}

const MISSING_NAME = '??';

/** The colour classes of an entry that shows its mark publicly; empty otherwise. */
function publicColorClasses(entry: Entry | undefined): string | undefined {
  if (!entry?.colorPublic || !entry.color) return undefined;
  return `highlight-font-${entry.color}` + (entry.colorGlow ? ' highlight-glow' : '');
}

/**
 * The names of each entry: one per member for a team, else its first name. An entry's own public
 * colour covers all its names; otherwise a member shows its own.
 */
export function entryNameParts(entries: readonly (FullEntry | undefined)[]): EntryNamePart[][] {
  return entries.map((entry) => {
    const own = publicColorClasses(entry?.data);
    if (entry?.players) {
      return entry.names.map((text, i) => ({ text, classes: own ?? publicColorClasses(entry.players![i]) ?? '' }));
    }
    return [{ text: entry?.names[0] || MISSING_NAME, classes: own ?? '' }];
  });
}
